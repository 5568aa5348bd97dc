#include "results/registroexamen.h"
namespace klov {
QString OBTENERDATOSPRUEBA() { return {}; }
QString OBTENERDATOSDB(const QString &, const QString &, const QString &, const QString &, const QString &,
                       const QString &, const QString &) { return {}; }
QString OBTENERDATOSDB_PRINC(const QString &, const QString &, const QString &, const QString &, const QString &,
                             const QString &, const QString &) { return {}; }
QString OBTENERDATOSBG() { return {}; }
QString OBTENERDATOSBG_DB(const QString &, const QString &, const QString &, const QString &, const QString &,
                          const QString &, const QString &) { return {}; }
QString unirRegistroJson(const QStringList &) { return {}; }
} // namespace klov
