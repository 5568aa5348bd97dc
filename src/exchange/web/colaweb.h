#pragma once
// The web system's queue (answer of GET "/get_queue") as both of its readers take it: the patient
// list, which lists its entries, and the intake, which takes the examinee of one of them. Both read
// it here, so that an entry the list shows is one the intake can read.
#include "exchange/web/jsonordenado.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace klov::web {

// The queue's entries in order: the elements of a top-level array, or the member values of a
// top-level object. The answer is trimmed, and "[]" is read as "{}". False, with the reason in
// error (empty when the text is JSON but neither an array nor an object), when it cannot be read.
bool leerCola(const QByteArray &cuerpo, QList<JsonOrdenado> &entradas, QString *error = nullptr);

// Whether an entry's "frm" (an array of texts, or an object whose member values are texts) holds
// "exp_psicomotriz". Throws std::runtime_error when "frm" is neither an array nor an object.
bool esPsicomotriz(const JsonOrdenado &frm);

// The values the intake takes from the queue entry it picked.
struct EntradaCola {
    QString nid;            // "nid", trimmed: node id of the person record
    QString nombre;         // "nam", trimmed
    QString apellido;       // "lst", trimmed
    QString identificacion; // "doc_iden", trimmed
    QString selector;       // the test letters ordered by "cnf"
};
// Throws std::runtime_error when one of "nid", "nam", "lst", "doc_iden" is missing, null or not
// readable as text, or a member of "cnf" whose name begins with "P" holds an object or an array.
EntradaCola leerEntradaCola(const JsonOrdenado &entrada);

} // namespace klov::web
