#pragma once
// The updater's only window, Form1 (class TForm1): the install panel Panel1 and the restore panel
// Panel2 on the same place, the install and confirmation timer Timer1 and the restore timer Timer2
// (both 1000 ms on a klov::Clock), the start decision, the install steps 1 to 7, the confirmation
// after the reboot and the restore steps 1 to 7. Everything runs on the GUI thread, one tick at a
// time; a tick that comes due while a message box of an earlier tick is open does nothing.
#include "platform/clock.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // argumentos: the command-line arguments after the program name. passwordSudo: the station
    // setting PASSWORD_SUDO, for the root copy of the autostart file.
    TForm1(klov::Clock &clock, const QStringList &argumentos, const QString &passwordSudo,
           QWidget *parent = nullptr);
    ~TForm1() override;

    // Ends the program (the default quits the application); called once.
    std::function<void()> terminarPrograma;
    bool terminado() const { return m_terminado; }

    // ---- Controls -----------------------------------------------------------------------------
    QFrame *Panel1 = nullptr;
    QLabel *Label_Instalacion = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QPushButton *Button_Finalizar = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label_versionAnterior = nullptr;
    QLabel *Label1_desinstalar = nullptr;
    QLabel *Label2_desinstalar = nullptr;
    QLabel *Label3_desinstalar = nullptr;
    QLabel *Label4_desinstalar = nullptr;
    QLabel *Label5_desinstalar = nullptr;
    QLabel *Label6_desinstalar = nullptr;
    QPushButton *Button_RestaurarVerAnt = nullptr;
    klov::Timer &Timer1() { return *m_timer1; }
    klov::Timer &Timer2() { return *m_timer2; }

    // ---- State (unit UNIT1) -----------------------------------------------------------------------
    QString DIRPATH_LOCAL;
    QString ARCH_ACTUALIZACION;
    QString VERSIONSOFTWARE_ACTUALI;
    QString FILENAME_;
    QString VERSIONSOFTWARE_ANTERIOR;
    QStringList ARCHIVOSARRAY; // 31 places, index = descriptor line
    qint32 TAMDESCRIPCION = 0;
    qint32 PASO = 0;
    qint32 INICIODESCOMPRESION = 0;
    qint32 CONTADOR = 0;
    qint32 PASO2 = 0;

    // Ticks that install step 1 waits for the completion marker after tar returned before it gives up.
    static constexpr int ESPERAMAXIMADESCOMPRESION = 30;

    // ---- Operations ---------------------------------------------------------------------------------
    void FormActivate(); // the start decision; runs once per program start
    void INSTALARACTUALIZACION();
    void RESTAURARVERSIONANTERIOR();
    void LEERDESINSTALACION();
    bool COMPROBARAPPABIERTA();
    void Timer1Timer();
    void Timer2Timer();
    void Button_FinalizarClick();
    void Button_RestaurarVerAntClick();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString ruta(const QString &relativa) const { return DIRPATH_LOCAL + relativa; }
    void terminar();
    void mensaje(const QString &texto);
    bool autostart(const QStringList &entradas); // false (shown) when it could not be written
    void pasoInstalacion();
    void confirmacion();
    void paso1Descomprimir();
    void paso2Revisar();
    void paso3Respaldar();
    void paso4Instalar();
    void paso5Comprobar();
    void paso6Traspaso();
    void paso7Reiniciar();
    void abandonarPaquete(const QStringList &motivos);
    void deshacerIntento();
    void restauracionFallida();
    void pasoRestauracion();
    void mostrarEtiqueta(QLabel *label, const QString &texto);

    klov::Clock &m_clock;
    QStringList m_argumentos;
    QString m_passwordSudo;
    std::unique_ptr<klov::Timer> m_timer1;
    std::unique_ptr<klov::Timer> m_timer2;
    bool m_decidido = false;
    bool m_terminado = false;
    bool m_enTick = false; // a tick is running (its message box may be open)
    int m_esperaMarca = 0;
    // This attempt's install: the entries backed up to "Temp/", those new to the program folder,
    // and whether an installed descriptor existed before.
    QStringList m_respaldados;
    QStringList m_nuevos;
    bool m_descriptorPrevio = false;
};
