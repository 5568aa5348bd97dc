// Peak resident memory of the station over a whole exam: the real main window's start-up up to and
// through the access window, then an exam by entry by hand of attention and multiple reactions
// (the real test windows with their tone player on the fake clock, the real panel link against the
// panel emulator), the end-of-exam screen and the save. Reads VmHWM (the peak) and VmRSS of
// /proc/self/status at each point, and the largest resident sample of the exam with what it is
// made of (private, files, shared, and by mapping from /proc/self/smaps: heap, window images,
// each library and font); the peak must stay under 50 MB. The panel emulator and the test harness live in the
// same process, so the figures include them. Run it on a screen as large as the station's (without
// a window manager the windows take the whole screen themselves):
//     xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb build/bench_memoria [exams]
// (default 1 exam; each further exam runs on the same station; offscreen when QT_QPA_PLATFORM is
// not set)
#include "e2eestacion.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace klov;
using klov::testing::EstacionE2E;

namespace {

// The resident memory of this process, from /proc/self/status, in MB.
struct Memoria {
    double pico = -1;       // VmHWM
    double residente = -1;  // VmRSS
    double anonima = -1;    // RssAnon: heap, stacks, the libraries' written data
    double archivos = -1;   // RssFile: libraries, fonts, mapped files
    double compartida = -1; // RssShmem: shared-memory segments (the X server's window images)
};

Memoria leerMemoria()
{
    Memoria m;
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return m;
    const std::pair<const char *, double *> campos[] = {{"VmHWM:", &m.pico},
                                                        {"VmRSS:", &m.residente},
                                                        {"RssAnon:", &m.anonima},
                                                        {"RssFile:", &m.archivos},
                                                        {"RssShmem:", &m.compartida}};
    for (const QByteArray &linea : f.readAll().split('\n')) {
        for (const auto &[clave, valor] : campos) {
            if (linea.startsWith(clave))
                *valor = linea.mid(int(qstrlen(clave))).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return m;
}

void imprimir(const char *punto, const Memoria &m)
{
    std::printf("  %-44s peak %5.1f MB  resident %5.1f MB (private %4.1f, files %4.1f, shared %4.1f)\n", punto,
                m.pico, m.residente, m.anonima, m.archivos, m.compartida);
    std::fflush(stdout);
}

void anotar(const char *punto)
{
    imprimir(punto, leerMemoria());
}

// The resident memory by mapping, from /proc/self/smaps, in MB: each file by its name (libraries,
// fonts, locale data), "[heap]", "[anonymous]" (the allocator's other arenas, large blocks,
// stacks) and the shared-memory segments by their name. Read with a fixed line buffer, so that the
// reading itself hardly adds to what it reads.
using Desglose = std::map<std::string, double>;

Desglose leerDesglose()
{
    Desglose d;
    std::FILE *f = std::fopen("/proc/self/smaps", "r");
    if (!f)
        return d;
    char linea[4096];
    std::string nombre;
    while (std::fgets(linea, sizeof linea, f)) {
        unsigned long kb = 0;
        if (std::sscanf(linea, "Rss: %lu kB", &kb) == 1) {
            d[nombre] += double(kb) / 1024.0;
            continue;
        }
        // A mapping's header: "start-end perms offset dev inode [path]".
        char rango[64], permisos[8];
        int leidos = 0;
        if (std::sscanf(linea, "%63s %7s %*s %*s %*s %n", rango, permisos, &leidos) < 2 || !std::strchr(rango, '-')
            || std::strchr(linea, ':') == nullptr || leidos == 0)
            continue;
        const char *ruta = linea + leidos;
        std::string r(ruta, std::strcspn(ruta, "\n"));
        if (r.empty())
            nombre = "[anonymous]";
        else if (const auto barra = r.rfind('/'); barra != std::string::npos && r.front() == '/')
            nombre = r.substr(barra + 1);
        else
            nombre = r;
    }
    std::fclose(f);
    return d;
}

void imprimirDesglose(const Desglose &d)
{
    std::vector<std::pair<double, std::string>> orden;
    double resto = 0;
    for (const auto &[nombre, mb] : d)
        orden.emplace_back(mb, nombre);
    std::sort(orden.begin(), orden.end(), std::greater<>());
    std::printf("    by mapping (resident MB):\n");
    for (size_t i = 0; i < orden.size(); ++i) {
        if (i < 60 && orden[i].first >= 0.05)
            std::printf("      %6.2f  %s\n", orden[i].first, orden[i].second.c_str());
        else
            resto += orden[i].first;
    }
    std::printf("      %6.2f  (%zu other mappings)\n", resto, orden.size() > 60 ? orden.size() - 60 : size_t(0));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    qputenv("KLOV_SYSTEM", "fake");
    qputenv("ALSOFT_DRIVERS", "wave");
    QApplication app(argc, argv);
    const int examenes = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    anotar("application made");

    EstacionE2E e;
    e.comoEstacion = true;
    if (!e.instalar()) {
        std::fprintf(stderr, "install: %s\n", qPrintable(e.error));
        return 1;
    }
    anotar("program folder installed");
    e.alAcceso = [] { anotar("access window"); };
    if (!e.arrancar()) {
        std::fprintf(stderr, "start-up: %s\n", qPrintable(e.error));
        return 1;
    }
    anotar("start-up done, \"Iniciar Prueba\" enabled");

    // The largest resident sample of the exam, read every few milliseconds of the event loop.
    Memoria mayor;
    Desglose desgloseMayor;
    QString ventanaMayor;
    QTimer muestreo;
    QObject::connect(&muestreo, &QTimer::timeout, [&mayor, &desgloseMayor, &ventanaMayor] {
        const Memoria m = leerMemoria();
        if (m.residente > mayor.residente) {
            mayor = m;
            desgloseMayor = leerDesglose();
            const QWidget *modal = QApplication::activeModalWidget();
            ventanaMayor = modal ? QString::fromLatin1(modal->metaObject()->className()) : QStringLiteral("main window");
        }
    });
    muestreo.start(5);

    e.pasosElegidos = {1, 2};
    e.emu.setFps(120);
    e.trasGuardar = [](TFormVisualizarResultados &) { anotar("end-of-exam screen, exam saved"); };
    for (int n = 0; n < examenes; ++n) {
        e.ventanasPrueba.clear();
        e.pantallasFinales = 0;
        if (!e.iniciarPrueba() || e.pantallasFinales != 1) {
            std::fprintf(stderr, "exam %d: %s\n", n + 1, qPrintable(e.error));
            return 1;
        }
        anotar(qPrintable(QStringLiteral("exam %1 done (%2)").arg(n + 1).arg(e.ventanasPrueba.join(u','))));
    }
    imprimir(qPrintable(QStringLiteral("largest resident sample (%1)").arg(ventanaMayor)), mayor);
    imprimirDesglose(desgloseMayor);
    // The kernel brings VmHWM up to date lazily: the peak is the larger of it and the largest sample.
    const double pico = std::max(leerMemoria().pico, mayor.residente);
    std::printf("peak resident memory over the exam: %.1f MB (bound 50 MB)%s\n", pico,
                pico < 50.0 ? "" : "  OVER THE BOUND");
    return 0;
}
