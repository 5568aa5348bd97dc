#pragma once
// Queries of the results query window over the history tables, and the PDF delivery of a saved
// exam. A saved exam is always named by its document type, document number and exam number.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace klov {

// One saved exam of a document: its list text and the values of its history row.
struct ExamenHistorial {
    QString texto;        // FECHA_FINAL + " [" + MODOOPERAC + "]"
    QString tipoDoc;
    QString numeroDocumento;
    QString numeroExamen; // NEXAMEN as decimal text
    QString fechaInicio;
    QString fechaFinal;
    QString modoOperac;
};

// The saved exams of a document number and type, newest exam first (descending NEXAMEN).
QList<ExamenHistorial> EXAMENESDOCUMENTO(const QString &numeroDocumento, const QString &tipoDoc);
// Their list texts.
QStringList CONSULTADOCUMENTO(const QString &numeroDocumento, const QString &tipoDoc);
// Every document type of the saved exams of a number, once each, from the newest exam to the
// oldest (at most 21).
QStringList CONSULTATIPOSDOCEXISTENTES(const QString &numeroDocumento);
// The history row of one exam; false when there is none.
bool EXAMENHISTORIAL(const QString &numeroDocumento, const QString &tipoDoc, const QString &numeroExamen,
                     ExamenHistorial *examen);

// Unix time (wall clock counted as UTC) of an exam's export names: its end date, or its start
// date when the end date is empty; -1 when the chosen date has fewer than 10 characters or is
// not a date.
qint64 SELLOEXPORTACION(const QString &fechaFinal, const QString &fechaInicio);

// Builds the PDF report of the saved exam and delivers it to the SFTP server and/or the mounted
// share (no messages); true when a delivery was confirmed.
bool ENVIODATOSPDF(const QString &numeroDocumento, const QString &tipoDoc, const QString &numeroExamen);

} // namespace klov
