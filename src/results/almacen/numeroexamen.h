#pragma once
// Internal exam numbers and the reset of the work tables.
//
// NUMEROINTERNOEXAMEN / NUMEROINTEXAMENGUARDAR live in MDIPRINCIPAL (mdiprincipal.h):
// start-up step 1 sets NUMEROINTERNOEXAMEN := OBTENERNUMINTERNOMAXBD() and
// NUMEROINTEXAMENGUARDAR := 0; the new exam's general row takes NUMEROINTEXAMENGUARDAR; the
// first test of a run that saves its results adds 1 to NUMEROINTERNOEXAMEN.
#include <QtGlobal>

namespace klov {

// The next internal exam number: the larger of (largest NEXAMEN of pr_general_resumen + 1) and
// the number of rows of that table; 0 for an empty history. Throws DbError when the query fails,
// and when the next number would not fit a signed 32-bit value.
qint32 OBTENERNUMINTERNOMAXBD();

// Empties the 15 work tables ("bd_..."), in the order of workTables(), in one transaction (all
// emptied or, on failure, none). The history tables are not touched. Throws DbError on failure.
void BORRARPRUEBA_BD();

} // namespace klov
