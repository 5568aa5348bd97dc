#include "battery/resultados.h"

#include "core/servicios.h"
#include "platform/daylog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "results/almacen/basedatos.h"
#include "results/almacen/encoder.h"
#include "core/principal.h"
#include "core/mdiprincipal.h"
#include "core/relojexamen.h"
#include "core/settpru.h"
#include "platform/clock.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <cmath>
#include <stdexcept>

namespace klov {

namespace {

class ErrorArchivo : public std::runtime_error {
public:
    explicit ErrorArchivo(const QString &texto) : std::runtime_error(texto.toStdString()) {}
};

void escribirArchivo(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ErrorArchivo(QStringLiteral("No se pudo escribir el archivo \"") + path + QStringLiteral("\": ")
                           + f.errorString());
}

} // namespace

std::function<void()> &ganchoTrasCommit()
{
    static std::function<void()> gancho;
    return gancho;
}

qint32 mediaRedondeada(qint64 suma, qint64 n)
{
    if (n <= 0)
        return 0;
    return qint32(std::nearbyint(double(suma) / double(n))); // default rounding: halves to even
}

QString textoResultado(double valor)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(valor, 'g', 15);
}

QString carpetaExamenRelativa()
{
    return QStringLiteral("BD2/") + relojExamen().now().date().toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('/')
        + MDIPRINCIPAL.TIPODOC + MDIPRINCIPAL.NUMERODOCUMENTO + QLatin1Char('_')
        + QString::number(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR);
}

void borrarCarpetasAntiguas()
{
    const QDate today = relojExamen().now().date();
    for (int d = 8; d <= 30; ++d) {
        QDir dir(programPath(QStringLiteral("BD2/") + today.addDays(-d).toString(QStringLiteral("ddMMyyyy"))));
        if (dir.exists())
            dir.removeRecursively();
    }
}

QByteArray contenidoDat(const QStringList &lineas)
{
    QStringList conCr;
    conCr.reserve(lineas.size());
    for (const QString &l : lineas)
        conCr << l + QLatin1Char('\r');
    return flatFileBytes(conCr, MDIPRINCIPAL.INTEGRADOR);
}

namespace {

// A flat file written by this call and what it replaced (put back when the save fails).
struct ArchivoEscrito {
    QString path;
    bool existia = false;
    QByteArray anterior;
};

ArchivoEscrito escribirReemplazando(const QString &path, const QByteArray &bytes)
{
    ArchivoEscrito a;
    a.path = path;
    QFile previo(path);
    if (previo.exists() && previo.open(QIODevice::ReadOnly)) {
        a.existia = true;
        a.anterior = previo.readAll();
        previo.close();
    }
    escribirArchivo(path, bytes);
    return a;
}

void deshacer(const QList<ArchivoEscrito> &escritos)
{
    for (const ArchivoEscrito &a : escritos) {
        if (!a.existia) {
            QFile::remove(a.path);
            continue;
        }
        try {
            escribirArchivo(a.path, a.anterior);
        } catch (const std::exception &) {
        }
    }
}

// A step after the commit failed: the test's rows stay saved; the day log and the operator are
// told what was not done.
void avisarTrasGuardar(const ResultadoPrueba &r, QWidget *parent, const QString &registro, const QString &mensaje,
                       const std::exception &e)
{
    const QString detalle = QString::fromUtf8(e.what());
    DayLog::append(r.nombrePrueba + QStringLiteral(": resultados guardados; ") + registro + QStringLiteral(": ") + detalle);
    Dialogs::message(QStringLiteral("ERROR: Los resultados de la prueba ") + r.nombrePrueba
                         + QStringLiteral(" se guardaron, pero ") + mensaje + detalle,
                     parent, QStringLiteral("Error"));
}

} // namespace

bool guardarResultados(const ResultadoPrueba &r, QWidget *parent)
{
    // Files written by this call: on a failure the earlier save's copies come back (a test saved
    // before keeps its rows and its flat files together).
    QList<ArchivoEscrito> escritos;
    try {
        const bool hayItems = !r.items.isEmpty();
        DbConnection db;
        DbTransaction tx(db);
        db.exec(QStringLiteral("Delete from ") + r.tablaItems);
        for (const SentenciaSql &s : r.items)
            db.exec(s.sql, s.valores);

        // Flat files: the exam copy now, the share copy once the rows are committed (the share
        // never holds the file of a test that was not saved).
        bool compartidaFalta = false;
        QByteArray datCompartida;
        if (hayItems) {
            const QByteArray bytes = contenidoDat(r.lineasDat);
            QDir().mkpath(programPath(QStringLiteral("BD2")));
            borrarCarpetasAntiguas();
            const QString carpeta = programPath(carpetaExamenRelativa());
            QDir().mkpath(carpeta); // not creatable: the exam copy is skipped
            if (QDir(carpeta).exists()) {
                escritos << escribirReemplazando(carpeta + QLatin1Char('/') + r.archivoDat, bytes);
            }
            datCompartida = bytes;
        }

        for (const QString &t : r.tablasResumen)
            db.exec(QStringLiteral("Delete from ") + t);
        for (const SentenciaSql &s : r.resumenes)
            db.exec(s.sql, s.valores);
        for (const SentenciaSql &s : r.adicionales)
            db.exec(s.sql, s.valores);

        tx.commit();
        // Rows committed, done line not yet written: a stop here leaves the test to run again.
        if (ganchoTrasCommit())
            ganchoTrasCommit()();
        escritos.clear(); // what is written from here on belongs to a saved test

        // The share copy comes before the done line: a stop in between runs the test again, which
        // writes it again.
        if (hayItems) {
            const QString compartida = INTERCAMBIO.CARPETACOMPARTIDA_LOCAL;
            if (!compartida.isEmpty() && QDir(compartida).exists()) {
                try {
                    escribirArchivo(compartida + r.archivoDat, datCompartida);
                } catch (const std::exception &e) {
                    avisarTrasGuardar(r, parent, QStringLiteral("no se pudo escribir la copia en la carpeta de red"),
                                      QStringLiteral("no se pudo escribir su copia en la Carpeta de Red. Debe reenviar "
                                                     "Datos cuando este conectada la Carpeta de Red. ")
                                          + r.codigoCompartida + QLatin1Char('\n'),
                                      e);
                }
            } else {
                compartidaFalta = true;
            }
        }

        if (r.contadorGuardado)
            ++*r.contadorGuardado;
        if (MDIPRINCIPAL.REPETIR_EXAMEN < 1) {
            ++MDIPRINCIPAL.REPETIR_EXAMEN;
            ++MDIPRINCIPAL.NUMEROINTERNOEXAMEN;
        }

        // The done line follows the commit; a failure to write it leaves the rows saved and the
        // test not done (it runs again on a resume), and is shown as what it is.
        if (settpru::existe()) {
            try {
                QStringList lineas = settpru::leer();
                if (r.lineaSettpru >= 0 && r.lineaSettpru < lineas.size())
                    lineas[r.lineaSettpru] = QStringLiteral("1");
                settpru::escribir(lineas);
            } catch (const std::exception &e) {
                avisarTrasGuardar(r, parent, QStringLiteral("no se pudo marcar la prueba como realizada en settpru"),
                                  QStringLiteral("no se pudo marcar como realizada en el archivo de avance del examen.\n"), e);
            }
        }

        if (compartidaFalta) {
            INTERCAMBIO.CARPETACOMPARTIDA_LOCAL =
                MDIPRINCIPAL.PATHDIRNAME.isEmpty() ? programDir() : MDIPRINCIPAL.PATHDIRNAME;
            // Later writers of this run put their copies into the program folder silently.
            AVISOCARPETARED(QStringLiteral("La Carpeta de Red Esta Desconectada."));
            Dialogs::message(QStringLiteral("ERROR: CARPETA DE RED DESCONECTADA, Debe reenviar Datos cuando este "
                                            "conectada la Carpeta de Red. ")
                                 + r.codigoCompartida,
                             parent);
        }
        return true;
    } catch (const std::exception &e) {
        deshacer(escritos);
        const QString detalle = QString::fromUtf8(e.what());
        DayLog::append(r.nombrePrueba + QStringLiteral(": Error al guardar resultados: ") + detalle);
        Dialogs::message(QStringLiteral("ERROR: No se pudieron guardar los resultados de la prueba ") + r.nombrePrueba
                             + QStringLiteral(". No se guardó ningún resultado de esta prueba.\n") + detalle,
                         parent, QStringLiteral("Error"));
        return false;
    }
}

} // namespace klov
