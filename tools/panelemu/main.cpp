// panelemu: stands in for the control panel on a pseudo-terminal.
//   panelemu [--link PATH] [--fps N] [--script FILE] [--knobs L R] [--quiet] [--window]
// Prints the terminal's path, then serves the station until it is stopped (Ctrl+C / SIGTERM).
// --window shows the panel in a window a person presses (see ventanapanel.h for its keys).
#include "panelemu/panelemulator.h"
#include "panelemu/ventanapanel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

} // namespace

int main(int argc, char **argv)
{
    // The window needs a GUI application; the scripted mode for tests runs without a display.
    bool conVentana = false;
    for (int i = 1; i < argc; ++i)
        conVentana = conVentana || qstrcmp(argv[i], "--window") == 0;
    std::unique_ptr<QCoreApplication> aplicacion(conVentana ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication &app = *aplicacion;
    QCoreApplication::setApplicationName(QStringLiteral("panelemu"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Control panel emulator on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption linkOpt(QStringLiteral("link"), QStringLiteral("Make a symlink PATH to the terminal."), QStringLiteral("PATH"));
    const QCommandLineOption fpsOpt(QStringLiteral("fps"), QStringLiteral("Display frames per second after \"FY\" (default 60)."), QStringLiteral("N"), QStringLiteral("60"));
    const QCommandLineOption scriptOpt(QStringLiteral("script"), QStringLiteral("Play a script of inputs (see panelemulator.h)."), QStringLiteral("FILE"));
    const QCommandLineOption knobsOpt(QStringLiteral("knobs"), QStringLiteral("Initial knob and lever values \"L,R\" (default 127,127)."), QStringLiteral("L,R"));
    const QCommandLineOption quietOpt(QStringLiteral("quiet"), QStringLiteral("Do not print the commands received."));
    const QCommandLineOption windowOpt(QStringLiteral("window"), QStringLiteral("Show the panel in a window: buttons, pedals, knobs and levers to press and move."));
    parser.addOptions({linkOpt, fpsOpt, scriptOpt, knobsOpt, quietOpt, windowOpt});
    parser.process(app);

    klov::PanelEmulator emu;
    if (!emu.open()) {
        std::fprintf(stderr, "panelemu: %s\n", qPrintable(emu.errorString()));
        return 1;
    }
    bool ok = false;
    const int fps = parser.value(fpsOpt).toInt(&ok);
    if (!ok || fps <= 0) {
        std::fprintf(stderr, "panelemu: --fps needs a positive number\n");
        return 2;
    }
    emu.setFps(fps);
    if (parser.isSet(knobsOpt)) {
        const QStringList v = parser.value(knobsOpt).split(QLatin1Char(','));
        bool okL = false, okR = false;
        const int l = v.value(0).toInt(&okL);
        const int r = v.value(1).toInt(&okR);
        if (v.size() != 2 || !okL || !okR) {
            std::fprintf(stderr, "panelemu: --knobs needs L,R\n");
            return 2;
        }
        emu.setKnobs(l, r, false);
        emu.setLevers(l, r, false);
    }
    if (parser.isSet(linkOpt) && !emu.makeLink(parser.value(linkOpt))) {
        std::fprintf(stderr, "panelemu: %s\n", qPrintable(emu.errorString()));
        return 1;
    }
    std::printf("%s\n", qPrintable(emu.slavePath()));
    std::fflush(stdout);

    if (!parser.isSet(quietOpt)) {
        QObject::connect(&emu, &klov::PanelEmulator::commandReceived, [](const QByteArray &c) {
            std::fprintf(stderr, "panelemu: <- %s\n", c.constData());
        });
    }
    if (parser.isSet(scriptOpt)) {
        QString error;
        if (!emu.loadScript(parser.value(scriptOpt), &error)) {
            std::fprintf(stderr, "panelemu: %s: %s\n", qPrintable(parser.value(scriptOpt)), qPrintable(error));
            return 2;
        }
    }

    std::unique_ptr<klov::VentanaPanel> ventana;
    if (conVentana) {
        ventana = std::make_unique<klov::VentanaPanel>(&emu);
        // Over the station's full-screen test windows, at the top right of the screen.
        ventana->setWindowFlag(Qt::WindowStaysOnTopHint);
        ventana->adjustSize();
        if (const QScreen *pantalla = QGuiApplication::primaryScreen()) {
            const QRect zona = pantalla->availableGeometry();
            ventana->move(zona.right() - ventana->frameGeometry().width() - 8, zona.top() + 8);
        }
        ventana->show();
    }

    // Leave cleanly on SIGINT / SIGTERM so the symlink is removed.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    const int rc = app.exec();
    ventana.reset();
    emu.close();
    return rc;
}
