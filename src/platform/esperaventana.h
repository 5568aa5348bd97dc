#pragma once
// The windows wait for an answer from outside: while an EsperaVentana lives on the GUI thread,
// the windows that were open when the wait began take no clicks, keys, wheel or touch input and
// cannot be closed by the window manager (what arrives is dropped, not kept for later), and the
// pointer shows the wait cursor. Timers, painting and windows opened during the wait (a message
// box handed over by a worker thread) go on as usual. Waits may nest; the outermost one ends them.
// Made on any other thread, or without a QApplication, it does nothing.
namespace klov {

class EsperaVentana {
public:
    EsperaVentana();
    ~EsperaVentana();
    EsperaVentana(const EsperaVentana &) = delete;
    EsperaVentana &operator=(const EsperaVentana &) = delete;

    // True while a wait is under way on the GUI thread, an EsperaVentana's or work handed to
    // ENSEGUNDOPLANO (platform/segundoplano.h) (for work started by a timer, which must not start
    // a request inside another one).
    static bool activa();

private:
    bool m_activa = false;
};

} // namespace klov
