#pragma once
// One-time import of the legacy dBase summaries of "BD_PRINCIPAL/" into the history tables:
// every row scored under norm version "1", then the files renamed to "..._back.dbf". Runs at
// every start; it does something only while "general_resumen.dbf" is there.
namespace klov {

// True when "general_resumen.dbf" was found and imported. Each table's texts are converted from
// the code page its header names (none given: UTF-8 when the whole table is valid UTF-8, else
// Windows-1252); a repeated ITEM is left out wherever in the table it comes. All rows go in one
// transaction, so an import that fails part-way leaves the history as it was and renames
// nothing: a table that is short, cut inside a record or unreadable (its record count is checked
// against the file size before a record is read), or a record that cannot be imported (ITEM not
// an integer, insert refused). The error (std::runtime_error, one Spanish text naming the file
// and, for a record, its ITEM; a refused insert's own text goes to the day log) reaches the
// caller, and the next start tries again from the beginning.
bool VERIFICARCOPIARDB();

} // namespace klov
