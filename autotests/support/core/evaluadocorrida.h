#pragma once
// The examinee of the whole-run tests: "CC" 12345678, Ana María Gómez Peña, reference 4711, exam
// numbers 154, started at 1767225600 (2026-01-01 00:00 UTC), and the norms cleared to version "2"
// (each test then sets its own norms). Header-only.
#include "core/baremos.h"
#include "core/mdiprincipal.h"

namespace klov::testing {

inline void evaluadoDeCorrida()
{
    MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
    MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("12345678");
    MDIPRINCIPAL.NOMBREEVALUADO = QStringLiteral("Ana María");
    MDIPRINCIPAL.APELLIDOEVALUADO = QStringLiteral("Gómez Peña");
    MDIPRINCIPAL.NUMEROCONSECUTIVO = 4711;
    MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = 154;
    MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 154;
    MDIPRINCIPAL.FECHAHORAUNIX = 1767225600;
    BAREMOS = BaremosUnit();
    BAREMOS.VERSION_BAREMO_ACTUAL = QStringLiteral("2");
}

} // namespace klov::testing
