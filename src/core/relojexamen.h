#pragma once
// The clock of an exam. The dates and times an exam's results carry (the test windows' ticks,
// timers and result dates, the test writers' day folder, the save's end time and day folder, the
// exchange's summary files) come from this one clock, so an exam that runs across midnight puts
// each of them on the same calendar. The logs (day log, web logs, mailbox logs) keep the wall
// clock. The session hands its clock in (shell/sesion/iniciarpruebas.cpp); while
// nothing is handed in it is the system clock.
#include <functional>

namespace klov {

class Clock;

Clock &relojExamen();
// The clock is read through the callback on each use (the session may change its clock); empty:
// the system clock.
void setRelojExamen(std::function<Clock &()> reloj);

} // namespace klov
