#pragma once
// "Actualizaciones": the installed version, an update check on demand, and the way back to the
// version installed before the last update (the next desktop session starts the updater in
// restore mode, then the machine reboots).
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class TFrConfigActualizacion : public QDialog {
    Q_OBJECT
public:
    explicit TFrConfigActualizacion(QWidget *owner = nullptr);

    QLabel *Label_VersionInstalada = nullptr;
    QPushButton *Button_BuscarAct = nullptr;
    QPushButton *Button_Recuperar = nullptr;
    QPushButton *Button_VolverMunuPrin = nullptr;

    // The autostart file the restore rewrites (tests point it into a temporary folder).
    QString archivoAutostart;

    // Runs on every activation of the window.
    void FormActivate();

public slots:
    void Button_BuscarActClick();
    void Button_RecuperarClick();
    void Button_VolverMunuPrinClick();

protected:
    bool event(QEvent *e) override;
    void reject() override {}
};

namespace klov {
// The version a restore brings back (line 1 of "desinstalar.act"), kept until the program ends.
extern QString VERSION_RECUP;
} // namespace klov
