/*
 * Builds the about box as four read-only rows and a button, then fills the rows once from
 * constants, the station settings and the shared exam counter. The button ends the dialog with
 * Accepted; as the header leaves reject empty, Escape does not close it.
 */
#include "shell/principal/formacerca.h"

#include "platform/ventanas.h"
#include "shell/arranque/arranque.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace klov;

namespace {
// The label ends at x 220 (10 + 210) and the field starts at 228, which leaves an 8-pixel gap.
// Both belong to ventana, which deletes them.
QLineEdit *fila(QWidget *ventana, const QString &rotulo, const char *nombre, int top, int ancho)
{
    auto *l = new QLabel(rotulo, ventana);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(10, top, 210, 25);
    auto *e = new QLineEdit(ventana);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setReadOnly(true);
    e->setGeometry(228, top, ancho, 25);
    return e;
}
} // namespace

TFormAcerca::TFormAcerca(QWidget *owner) : QDialog(owner)
{
    prepararVentana(this, "FormAcerca", 606, 466);
    tituloVentana(this, QStringLiteral("ACERCA DE..."), 30);
    Edit_Modelo = fila(this, QStringLiteral("Modelo:"), "Edit_Modelo", 110, 328);
    Edit_versoft = fila(this, QStringLiteral("Versión Software:"), "Edit_versoft", 150, 328);
    Edit_verPanel = fila(this, QStringLiteral("Número de Serie del Panel:"), "Edit_verPanel", 190, 328);
    Edit_NumExamRealizados = fila(this, QStringLiteral("Número de Examenes:"), "Edit_NumExamRealizados", 230, 116);
    Button_VolverMenuPrin = botonEn(this, "Button_VolverMenuPrin", QStringLiteral("Volver a Menú Principal"), 165, 360, 275, 49, 20);
    connect(Button_VolverMenuPrin, &QPushButton::clicked, this, &TFormAcerca::Button_VolverMenuPrinClick);
    // Has to follow the rows, because FormCreate writes through the four field pointers.
    FormCreate();
}

void TFormAcerca::FormCreate()
{
    Edit_Modelo->setText(QStringLiteral("MUV-ZUQ"));
    Edit_versoft->setText(QString::fromLatin1(VERSIONKLOV));
    Edit_verPanel->setText(ESTACION.SETSERIALPANEL);
    Edit_NumExamRealizados->setText(QString::number(MDIPRINCIPAL.NUMEROINTERNOEXAMEN));
}

void TFormAcerca::Button_VolverMenuPrinClick()
{
    QDialog::done(QDialog::Accepted);
}
