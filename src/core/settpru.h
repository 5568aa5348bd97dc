#pragma once
// Exam-progress file "settpru" in the program folder: 21 lines, each followed by "\n".
//   0      exam state: "0" open (started, not saved), "1" closed
//   1, 2   first names, last names of the examinee
//   3      TIPODOC + NUMERODOCUMENTO
//   4      FECHAHORAUNIXEXAMEN (empty for sources without a request file)
//   5      NUMEROCONSECUTIVO
//   6      NUMEROINTERNOEXAMEN at the exam's start
//   7+2k   test k chosen ("1"/"0"), 8+2k test k done, k = 0..5 in the test order attention,
//          multiple reactions, braking, fine two-hand, coarse two-hand, speed perception
//   19     repetition under way ("1"/"0")
//   20     SERVICIO_MODEUSO ("W", "O", "S" or empty)
// Every access loads the whole file, changes lines and writes it back. Only the GUI thread
// touches the file.
#include <QString>
#include <QStringList>
#include <array>
#include <stdexcept>

namespace klov::settpru {

// The file exists but cannot be read, or cannot be written. what() is the Spanish text (UTF-8).
class ErrorSettpru : public std::runtime_error {
public:
    explicit ErrorSettpru(const QString &texto);
    QString texto() const { return QString::fromUtf8(what()); }
};

constexpr int kLineas = 21;
constexpr int kPruebas = 6;
// Test indexes in the test order.
enum Prueba { Atencion = 0, Reacciones = 1, Frenado = 2, BimanualFina = 3, BimanualGruesa = 4, Percepcion = 5 };

constexpr int lineaElegida(int prueba) { return 7 + 2 * prueba; }
constexpr int lineaHecha(int prueba) { return 8 + 2 * prueba; }
constexpr int kLineaEstado = 0;
constexpr int kLineaRepeticion = 19;
constexpr int kLineaServicio = 20;

// programDir() + "settpru"
QString ruta();
bool existe();

// The file's lines (split at CR, LF or CR LF), always kLineas of them: a shorter file reads its
// missing lines as empty, lines past the 21st are dropped. Missing file: 21 empty lines.
// Throws ErrorSettpru when the file exists and cannot be read.
QStringList leer();
// Writes the lines (padded or cut to kLineas), each followed by "\n", replacing the file as a
// whole (never left half-written). A line break inside a value becomes a blank. Throws
// ErrorSettpru when the file cannot be written.
void escribir(const QStringList &lineas);

// The 21 lines of a fresh file: "1", three empty lines, sixteen "0", one empty line.
QStringList lineasIniciales();
// Exam start: creates the file with lineasIniciales() when it does not exist.
// Returns true when it was created.
bool crearSiNoExiste();

// Sets one line when the file exists (load, change, write). Returns whether the file existed.
bool fijarLinea(int linea, const QString &valor);
// Result writers: test `prueba` done ("1" in its done line), when the file exists.
bool marcarPruebaHecha(int prueba);
// Exam save: line 0 := "1" (closed), when the file exists.
bool marcarExamenCerrado();
// End-of-exam repetition: for every test chosen for the repetition, chosen "1" and done "0";
// line 19 := "1"; other tests keep their lines. When the file exists.
bool marcarRepeticion(const std::array<bool, kPruebas> &repetir);

// The values of an exam as the file holds them.
struct Estado {
    bool abierto = false;            // line 0 == "0"
    QString nombre;                  // line 1
    QString apellido;                // line 2
    QString identificacion;          // line 3: type + number
    QString fechaHoraUnix;           // line 4
    QString consecutivo;             // line 5 (decimal text)
    QString numeroInterno;           // line 6 (decimal text)
    std::array<bool, kPruebas> elegida{};
    std::array<bool, kPruebas> hecha{};
    bool repeticion = false;         // line 19
    QString servicio;                // line 20
    bool pendiente(int prueba) const { return elegida[prueba] && !hecha[prueba]; }
    bool algunaPendiente() const;
};
Estado leerEstado();
Estado estadoDe(const QStringList &lineas);

// New exam session: rewrites all 21 lines from MDIPRINCIPAL ("0"; names; TIPODOC +
// NUMERODOCUMENTO; FECHAHORAUNIXEXAMEN; NUMEROCONSECUTIVO; NUMEROINTERNOEXAMEN; each test chosen
// from its HACER... flag and not done; no repetition; SERVICIO_MODEUSO), only when the file
// exists. Returns whether it existed.
bool escribirNuevoExamen();
// The 21 lines escribirNuevoExamen() writes.
QStringList lineasNuevoExamen();

} // namespace klov::settpru
