// Save time and results-query time against a growing history (1 000, 10 000, 100 000 saved
// exams). The cost per operation must stay flat as the history grows.
//   bench_historial [largest history, default 100000]
#include "examenfixture.h"
#include "fakeservicios.h"
#include "results/almacen/basedatos.h"
#include "results/almacen/guardado.h"
#include "results/almacen/registroexamen.h"
#include "results/reportes/reportehtml.h"
#include "core/mdiprincipal.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace klov;
using namespace klov::testing;

namespace {

const char *kResumenes[] = {"atencion_resumen", "reaccion_resumen", "frenado_resumen", "bimanual_resumen",
                            "bimanual_zuq_resumen", "bimanualgruesa_resumen", "bimanualgruesa_zuq_resumen",
                            "percepcion_resumen"};

// Adds saved exams [desde, hasta) to the history: one general row and eight summaries each,
// document numbers spread over many examinees.
void llenarHistorial(int desde, int hasta)
{
    DbConnection db;
    DbTransaction tx(db);
    for (int n = desde; n < hasta; ++n) {
        const QString doc = QString::number(10000000 + (n * 7919) % 5000000);
        db.exec("insert into pr_general_resumen (NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, NOMBRE, APELLIDO, "
                "FECHA_INICIO, FECHA_FINAL, RESULTADO, MODOOPERAC, ENVIADOWEB, MODODESCONEC, ENVIADORED) "
                "values (?, 0, 'CC', ?, 'NOMBRE', 'APELLIDO', '2025-01-01 08:00:00', ?, 'A', 'O', 'N', '0', 'N')",
                {n, doc, QStringLiteral("2025-01-01 08:%1:%2").arg(n / 60 % 60, 2, 10, QLatin1Char('0')).arg(n % 60, 2, 10, QLatin1Char('0'))});
        for (const char *t : kResumenes)
            db.exec(QStringLiteral("insert into pr_%1 (NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, NOMBRE, APELLIDO, FECHA) "
                                   "values (?, 0, 'CC', ?, 'NOMBRE', 'APELLIDO', '2025-01-01 08:00:00')")
                        .arg(QLatin1String(t)),
                    {n, doc});
    }
    tx.commit();
}

template <typename F>
double msPorVez(int veces, F &&f)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < veces; ++i)
        f(i);
    return double(t.nsecsElapsed()) / 1e6 / veces;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int maximo = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    RecordingRunner runner;
    TempProgramDir dir;
    DialogRecorder dialogs;
    FakeServicios servicios;
    VERIFICARCREAR_DB();
    ASEGURARINDICESHISTORIAL();

    // The exam being saved: the whole battery in the work tables.
    ExamenFixture fx;
    fx.documento = QStringLiteral("77777777");
    {
        DbConnection db;
        fx.completo(db);
    }
    MDIPRINCIPAL.TIPODOC = fx.tipo;
    MDIPRINCIPAL.NUMERODOCUMENTO = fx.documento;
    MDIPRINCIPAL.NOMBREEVALUADO = QStringLiteral("ANA");
    MDIPRINCIPAL.APELLIDOEVALUADO = QStringLiteral("RIOS");

    std::printf("%10s %12s %14s %14s %14s %14s\n", "history", "save ms", "record ms", "html ms", "by doc ms",
                "doc+date ms");
    int lleno = 0;
    for (int tam : {1000, 10000, 100000, 1000000}) {
        if (tam > maximo)
            break;
        llenarHistorial(lleno, tam);
        lleno = tam;
        // Saving the same exam again replaces its rows (worst case: delete + insert in nine tables).
        const double guardar = msPorVez(20, [](int) { GUARDADOGENERAL(); });
        const QString doc = QString::number(10000000 + (tam / 2 * 7919) % 5000000);
        const QString examen = QString::number(tam / 2);
        const double registro = msPorVez(50, [&](int) { OBTENERDATOSDB_PRINC(doc, "CC", examen, "", "", "", ""); });
        const double html = msPorVez(50, [&](int) { llenarReporteHtml("[doc][nombres][AC_TMRR_T]", doc, "CC", examen); });
        // The results query: the exams of a document (newest first), then one exam by end date.
        const double porDocumento = msPorVez(50, [&](int) {
            DbConnection db;
            QSqlQuery q = db.select("select * from pr_general_resumen where NDOCUMENTO = ? and TIPODOC = ? order by NEXAMEN desc",
                                    {doc, QStringLiteral("CC")});
            while (q.next()) {
            }
        });
        const double porFecha = msPorVez(50, [&](int) {
            DbConnection db;
            QSqlQuery q = db.select("select NEXAMEN from pr_general_resumen where NDOCUMENTO = ? and FECHA_FINAL = ?",
                                    {doc, QStringLiteral("2025-01-01 08:00:00")});
            while (q.next()) {
            }
        });
        std::printf("%10d %12.2f %14.3f %14.3f %14.3f %14.3f\n", tam, guardar, registro, html, porDocumento, porFecha);
        std::fflush(stdout);
    }
    // For comparison: the results query at the largest history without the history indexes.
    {
        DbConnection db;
        db.exec("drop index idx_pr_general_resumen_doc");
        db.exec("drop index idx_pr_general_resumen_docfecha");
    }
    const QString doc = QString::number(10000000 + (lleno / 2 * 7919) % 5000000);
    const double sinIndice = msPorVez(20, [&](int) {
        DbConnection db;
        QSqlQuery q = db.select("select * from pr_general_resumen where NDOCUMENTO = ? and TIPODOC = ? order by NEXAMEN desc",
                                {doc, QStringLiteral("CC")});
        while (q.next()) {
        }
    });
    std::printf("without the history indexes, %d exams: by doc %.3f ms\n", lleno, sinIndice);
    if (!dialogs.requests.isEmpty())
        std::printf("unexpected message: %s\n", qPrintable(dialogs.texts().join(u" | ")));
    return dialogs.requests.isEmpty() ? 0 : 1;
}
