#pragma once
// The windows wait for an answer from outside: while an EsperaVentana lives on the GUI thread,
// the windows that were open when the wait began take no clicks, keys, wheel or touch input and
// cannot be closed by the window manager (what arrives is dropped, not kept for later), and the
// pointer shows the wait cursor. Timers, painting and windows opened during the wait (a message
// box handed over by a worker thread) go on as usual. Waits may nest; the outermost one ends them.
// Made on any other thread, or without a QApplication, it does nothing.
//
// The station's one kind of window wait: a web request waits with one, and so does work handed
// to a thread of its own (ENSEGUNDOPLANO, platform/segundoplano.h). Input is dropped, not kept:
// kept input would reach the windows once the wait ends, when the action that waited may have
// changed them (a refilled patient list, a closed window), and run a second action (a second
// save, an upload twice) on what the operator never saw. The operator is not left guessing: the
// pointer and, for work on a thread, the notice window show the wait while it lasts.
namespace klov {

class EsperaVentana {
public:
    EsperaVentana();
    ~EsperaVentana();
    EsperaVentana(const EsperaVentana &) = delete;
    EsperaVentana &operator=(const EsperaVentana &) = delete;

    // True while a wait is under way on the GUI thread, a web request's or work handed to
    // ENSEGUNDOPLANO (for work started by a timer, which must not start a request inside another
    // one).
    static bool activa();

private:
    bool m_activa = false;
};

} // namespace klov
