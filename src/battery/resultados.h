#pragma once
// Test result writer: the frame shared by every test's GUARDARRESULTADOS. A test fills one
// ResultadoPrueba (its item rows, its ".dat" lines and its summary row) and calls
// guardarResultados(), which stores it:
//   * all the test's database rows in ONE transaction: delete the old item rows, insert the items,
//     delete the old summary row(s), insert the summary row(s); nothing is kept when any of it
//     fails;
//   * the flat file into the exam folder "BD2/<ddmmyyyy>/<TIPODOC><NUMERODOCUMENTO>_<n>/" (with
//     the clean-up of day folders 8 to 30 days old), scrambled for integrator codes "2" and "3";
//   * then, only when all of that worked and the rows are committed: the copy of the flat file
//     into the share folder (a missing share folder gives the "CARPETA DE RED DESCONECTADA"
//     message and later copies go to the program folder; a copy that cannot be written is shown,
//     the test stays saved), the save counter, the exam-number advance of the exam's first saved
//     test and the "settpru" done line.
// A failure before the commit is shown in a message box and leaves no rows of this test, no flat
// file and no done line; the result is false then.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;

namespace klov {

// One statement with its bound values (positional "?" placeholders, in order).
struct SentenciaSql {
    QString sql;
    QVariantList valores;
};

struct ResultadoPrueba {
    // Frame values of the test (per-test table of the writer frame).
    QString tablaItems;            // "bd_atencion": "Delete from " + tablaItems runs first
    QStringList tablasResumen;     // {"bd_atencion_resumen"}: each is emptied before the summaries
    QString archivoDat;            // "atencion.dat"
    QString codigoCompartida;      // "Codigo:0048"
    int lineaSettpru = 8;          // done line of "settpru"
    qint32 *contadorGuardado = nullptr; // &MDIPRINCIPAL.CONTEOGUARDADOATENCION
    QString nombrePrueba;          // for messages and logs ("Atencion")

    // Rows. A phase without any item still replaces its rows: the old item rows are deleted and
    // the summary (zero counts) is written; no flat file is written for it.
    QList<SentenciaSql> items;     // one insert per item, in order
    QStringList lineasDat;         // one line per item, without its line end
    QList<SentenciaSql> resumenes; // summary inserts
    // Extra statements run in the same transaction after the summaries (two-hand writers).
    QList<SentenciaSql> adicionales;
};

// Stores one test's results as described above; false (and shown) on any failure.
bool guardarResultados(const ResultadoPrueba &resultado, QWidget *parent = nullptr);

// Parts of the frame, usable on their own.
// Exam folder of the running exam: "BD2/" + today "ddmmyyyy" + "/" + TIPODOC + NUMERODOCUMENTO
// + "_" + NUMEROINTEXAMENGUARDAR (relative to the program folder). Today is the exam's clock's
// (core/relojexamen.h), as for every date the writer reads.
QString carpetaExamenRelativa();
// Deletes the day folders of the days 8 to 30 days before today under "BD2/".
void borrarCarpetasAntiguas();
// Joins a ".dat" line list in the stored form: each line + CR LF (the CR is part of the line, the
// file adds the line feed); for integrator "2"/"3" the scrambled form.
QByteArray contenidoDat(const QStringList &lineas);

// Test seam: called after the rows' commit, before the share copy and the "settpru" done line.
std::function<void()> &ganchoTrasCommit();

// Mean rounded to the nearest integer, halves to the even neighbour; 0 when n is 0.
qint32 mediaRedondeada(qint64 suma, qint64 n);

// A real result value as its stored text (the two-hand percentages, speed perception's DELTAC and
// DISTPROMDE): the shortest general form with up to 15 significant digits and the decimal
// separator of the station's locale, without group separators: "4,936" on a station set to
// es_CO, "4.936" under C. The station's locale is the process's default QLocale, the system
// locale Qt reads at start-up from LC_ALL, LC_NUMERIC or LANG. What the station reads back itself
// (configuration, settings) is written in the fixed form of flotanteATexto() instead.
QString textoResultado(double valor);

} // namespace klov
