#pragma once
// One-time import of the legacy dBase summaries of "BD_PRINCIPAL/" into the history tables:
// every row scored under norm version "1", then the files renamed to "..._back.dbf". Runs at
// every start; it does something only while "general_resumen.dbf" is there.
namespace klov {

// True when "general_resumen.dbf" was found and imported. All rows go in one transaction, so an
// import that fails part-way (unreadable file, failing insert) leaves the history as it was and
// renames nothing; the error (std::runtime_error, Spanish text) reaches the caller and the next
// start tries again from the beginning.
bool VERIFICARCOPIARDB();

} // namespace klov
