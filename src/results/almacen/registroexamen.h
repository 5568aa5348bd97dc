#pragma once
// The exam record REGISTROEXAMEN: a JSON array of 37 strings on one line ("ZUQ-04", 15 test
// values, 20 examinee and exam fields, and a final empty string), built from the result database.
#include <QString>
#include <QStringList>

namespace klov {

inline constexpr int REGISTROEXAMEN_ELEMENTOS = 37;

// The exam just taken: first row of bd_general and of each work summary table, no filter;
// elements 16 to 35 from the general row.
QString OBTENERDATOSPRUEBA();

// One exam from the work tables (keys: document number, type, exam number); elements 16 to 25
// from the arguments and the station (serial, model, version), 26 to 35 from the row.
QString OBTENERDATOSDB(const QString &NUMDOC_, const QString &TIPODOC_, const QString &NUMEXA_,
                       const QString &NUMCONCEINTERNO_, const QString &FECHA_, const QString &NOMBRE_,
                       const QString &APELLIDO_);

// One saved exam from the history tables. Note the order: exam number, then reference number.
// When FECHA_, NOMBRE_ and APELLIDO_ are all non-empty the argument form is used, else the row form.
QString OBTENERDATOSDB_PRINC(const QString &NUMDOC_, const QString &TIPODOC_, const QString &NUMEXAMEN_,
                             const QString &NUMREF_, const QString &FECHA_, const QString &NOMBRE_,
                             const QString &APELLIDO_);

// The record of a saved exam as its summary files carry it ("resumen.dat" and the "Output/" copy,
// written by the save and by the export): the history row form, so that every field, the end
// time (element 35) included, is the saved exam's, whichever of them writes the file last.
QString REGISTRORESUMENEXAMEN(const QString &NUMDOC_, const QString &TIPODOC_, const QString &NUMEXAMEN_);

// The separate coarse two-hand record: always empty (its values travel in elements 12 and 13).
QString OBTENERDATOSBG();
QString OBTENERDATOSBG_DB(const QString &NUMDOC_, const QString &TIPODOC_, const QString &NUMEXA_,
                          const QString &NUMCONCEINTERNO_, const QString &FECHA_, const QString &NOMBRE_,
                          const QString &APELLIDO_);

// Joins values as "[\"..\",\"..\"]" with RFC 8259 string escaping, no spaces, no line break.
QString unirRegistroJson(const QStringList &valores);

} // namespace klov
