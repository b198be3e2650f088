/*
 * Builds the modal help dialog: a fixed-size window whose pages are child widgets filled from two
 * tables, kTexts for labels and kPictures for pictures, each row naming the page it belongs to.
 * The constructor makes every page, label, picture and button once, and only page 0 starts
 * visible. After that, the two buttons call showPage, which swaps the visible page, picks the
 * instruction line for that page, and enables only the buttons that still lead somewhere. The
 * background picture is drawn over a grey fill on every paint, and the window is centred on its
 * screen each time it is shown.
 */
#include "game/frmHelp.h"
#include "game/PictureCache.h"

#include "shared/Fonts.h"
#include "shared/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <tuple>

namespace zorvan {
namespace {

using pictures::PictureEntry;

// The window's client area: 9675 x 5955 twips at 15 twips per pixel.
constexpr int kWidth = 9675 / 15;
// Both twip sizes divide exactly by 15, so the client area is 645 x 397 pixels; every rectangle
// below is in these pixels.
constexpr int kHeight = 5955 / 15;
// Painted first in paintEvent, so this grey is all that shows when the background picture cannot
// be loaded.
const QColor kFondo(0x80, 0x80, 0x80);      // &H808080&, under the background picture
const QColor kIntroduccion(0xC0, 0xC0, 0xC0);  // &HC0C0C0&

// The instruction line belongs to the dialog rather than to a page, so it stays in place while
// pages change and only its text is replaced.
constexpr QRect kInstrucciones{10, 4, 625, 34};
// The buttons also belong to the dialog and are made after the pages, so they lie above whichever
// page is shown.
constexpr QRect kAnterior{8, 336, 81, 25};    // (120, 5040), 1215 x 375 twips
constexpr QRect kSiguiente{552, 336, 81, 25};  // (8280, 5040)

// QT_TRANSLATE_NOOP only marks these for extraction; help() translates them when used. showPage
// shows the details line on the last page and the powers line on every other page.
const char* const kInstruccionesPoderes = QT_TRANSLATE_NOOP("Help", "El objetivo del juego es dejar sin vida a tu enemigo. Para eso vas a usar los superpoderes que se te asignen al azar cada -por defecto- 30 segundos, de los que hay varios tipos diferentes:");
const char* const kInstruccionesDetalles = QT_TRANSLATE_NOOP("Help", "Ahora que ya sabés jugar, algunos detalles técnicos que deberías saber:");

// fontFor and the constructor derive everything from the style: Title and PowerName are 12 point
// bold, Title is also underlined, Title and Introduction are centred, and only Introduction is
// grey. Description and Remark come out alike.
enum class Style {
    Title,         // section title: white Arial 12 bold underlined
    Introduction,  // light grey Arial 9.75, centred
    PowerName,     // white Arial 12 bold
    Description,   // white Arial 9.75
    Remark,        // page 3: white Arial 9.75
};

// The texts and names are Spanish sources, translated when the window is made; the attacks'
// names are the game's own and stay as they are in every language.
struct HelpText {
    // Index into pages_, so it must be below kPages; the rows use pages 0 to 3.
    int page;
    const char* name;
    const char* text;
    // In pixels within the page, which covers the whole client area; the label word-wraps inside
    // this box.
    QRect place;
    Style style;
};

// A power's name stands at the left, its pictures under it, its description to the right. Page 3
// has its remarks at the left edge, each after a bullet.
const HelpText kTexts[] = {
    {0, "Label1", QT_TRANSLATE_NOOP("Help", "Poderes infinitos:"), {10, 40, 625, 22}, Style::Title},
    {0, "Label2", QT_TRANSLATE_NOOP("Help", "Son ataques simples que pueden usarse todas las veces que uno quiera. Se activan con el click izquierdo y derecho del mouse. De los dos primeros, los verdes son los tuyos y los rojos los del enemigo..."), {6, 62, 633, 34}, Style::Introduction},
    {0, "Label3", "Pum Pum", {16, 96, 150, 22}, Style::PowerName},
    {0, "Label4", QT_TRANSLATE_NOOP("Help", "Dispara rayos que sacan 5 de vida (HP de ahora en más). Es el ataque menos potente ya que tiene la ventaja de ser a distancia y no tener que estar al lado del enemigo para usarlo."), {176, 112, 455, 46}, Style::Description},
    {0, "Label5", "Bichito", {16, 152, 150, 22}, Style::PowerName},
    {0, "Label6", QT_TRANSLATE_NOOP("Help", "Deja bichitos (moviendose al azar por la pantalla) que el enemigo deberá esquivar, cada uno con un daño de 9 HP."), {176, 168, 455, 46}, Style::Description},
    {0, "Label7", "Golpe loco", {16, 224, 150, 22}, Style::PowerName},
    {0, "Label8", QT_TRANSLATE_NOOP("Help", "Consiste en hacerle click con el mouse al enemigo. Es el ataque más poderoso de los infinitos (saca 13 HP), y es el único que permite acercarse completamente al otro."), {176, 240, 455, 50}, Style::Description},

    {1, "Label10", QT_TRANSLATE_NOOP("Help", "Poderes especiales:"), {10, 40, 625, 22}, Style::Title},
    {1, "Label9", QT_TRANSLATE_NOOP("Help", "Son ataques un poco más fuertes y pueden usarse una sola vez cada uno, hasta que los poderes se renueven. Se activan con el click del medio del mouse..."), {6, 62, 633, 34}, Style::Introduction},
    {1, "Label11", "Fiiium", {16, 96, 150, 22}, Style::PowerName},
    {1, "Label12", QT_TRANSLATE_NOOP("Help", "Dispara rayos para todas las direcciones que sacan 11 HP cada uno. Es como una versión mejorada del ataque Pum Pum."), {176, 112, 455, 46}, Style::Description},
    {1, "Label13", "Dale Dale", {16, 152, 150, 22}, Style::PowerName},
    {1, "Label14", QT_TRANSLATE_NOOP("Help", "Le activa una maldición al enemigo, que le sacará 2 HP por segundo, y para detenerla deberá recorrer 300 pixeles por la pantalla. Es el único que siempre le produce daño al otro."), {176, 184, 455, 48}, Style::Description},
    {1, "Label15", "Punchi", {16, 232, 150, 22}, Style::PowerName},
    {1, "Label16", QT_TRANSLATE_NOOP("Help", "Produce una onda gigante, pero antes le da 3 segundos para esconderse en una cueva (que aparecerá en el lugar donde se use el ataque), y si no lo hace le saca 30 HP. Es el más poderoso, y ni hablar si se te ocurre poner bichitos en la cueva o algo similar."), {176, 253, 455, 64}, Style::Description},

    {2, "Label17", QT_TRANSLATE_NOOP("Help", "Poderes extra:"), {10, 40, 625, 22}, Style::Title},
    {2, "Label18", QT_TRANSLATE_NOOP("Help", "Son ataques todavía más locos, y pueden usarse una sola vez por partida, es decir, una vez hasta que pierdas o ganes. A diferencia de los demás, se puede elegir cual de los tres se usará haciendo click en el icono de arriba de la pantalla, y se activan con el botón F1 del teclado..."), {6, 62, 633, 48}, Style::Introduction},
    {2, "Label22", QT_TRANSLATE_NOOP("Help", "Invisibilidad"), {16, 112, 150, 22}, Style::PowerName},
    {2, "Label21", QT_TRANSLATE_NOOP("Help", "Te permite hacerte invisible para tu enemigo durante 10 segundos."), {176, 144, 455, 32}, Style::Description},
    {2, "Label24", QT_TRANSLATE_NOOP("Help", "Portal"), {16, 184, 150, 22}, Style::PowerName},
    {2, "Label20", QT_TRANSLATE_NOOP("Help", "Crea 2 portales que se interconectan entre ellos, y que te permiten teletransportarte a vos o al enemigo de uno a otro. Puede teletransportar tanto cursores como rayos. Para crearlos, hay que tocar F1 en el lugar donde quieras el primer portal, y F1 de vuelta en el otro lugar."), {176, 202, 455, 62}, Style::Description},
    {2, "Label23", QT_TRANSLATE_NOOP("Help", "Telequinesis"), {16, 264, 150, 22}, Style::PowerName},
    {2, "Label19", QT_TRANSLATE_NOOP("Help", "Te permite controlar al enemigo durante 3 segundos. Parece muy poco, pero es útil si sabés cómo usarlo."), {176, 288, 455, 32}, Style::Description},

    // Tops 510, 870, 1230, 1830, 2430, 3510, 4110, 4470 twips; left 360.
    {3, "Label27", QT_TRANSLATE_NOOP("Help", "Se puede jugar por Internet, red, o contra la computadora."), {24, 34, 611, 24}, Style::Remark},
    {3, "Label29", QT_TRANSLATE_NOOP("Help", "Para jugar por Internet a una velocidad decente necesitás al menos una conexión de 1mbps."), {24, 58, 611, 24}, Style::Remark},
    {3, "Label30", QT_TRANSLATE_NOOP("Help", "Para jugar en red con conectarse al servidor principal e invitarse funcionará, si no, es cuestión de enviar la invitación a su IP de red en lugar de su IP pública."), {24, 82, 611, 40}, Style::Remark},
    {3, "Label31", QT_TRANSLATE_NOOP("Help", "Jugando contra otra persona te vas a divertir mucho más que contra la computadora, el cerebro humano es muy impredecible, y además, no van a estar disponibles los poderes extra."), {24, 122, 611, 40}, Style::Remark},
    {3, "Label28", QT_TRANSLATE_NOOP("Help", "Si no se te pueden conectar (aparece una cruz roja abajo a la izquierda o un \"-\" en la columna \"Conectividad\" de la lista de usuarios), es porque no tenés abierto el puerto que usa el juego (523). Esto puede ser porque un router o firewall lo esté bloqueando. Si estás en una red hablá con el administrador para solucionarlo, aunque igualmente vas a poder jugar invitando a otros."), {24, 162, 611, 72}, Style::Remark},
    {3, "Label32", QT_TRANSLATE_NOOP("Help", "Al invitar a alguien se pueden elegir las condiciones de juego: La vida de cada uno, cada cuánto se renovarán los poderes, y si se podrán utilizar o no los poderes extra."), {24, 234, 611, 40}, Style::Remark},
    {3, "Label25", QT_TRANSLATE_NOOP("Help", "Podés chatear con la otra persona, escribiendo lo que quieras y apretando Enter."), {24, 274, 611, 24}, Style::Remark},
    {3, "Label26", QT_TRANSLATE_NOOP("Help", "Podés desactivar o activar la música haciendo click abajo a la derecha."), {24, 298, 611, 24}, Style::Remark},
};

// One picture on a page, with its box sized from the entry's own pixel size rather than from the
// file that is loaded.
struct Picture {
    int page;
    const char* name;
    // A reference to one of the entries shared from Pictures.h; the table holds no copies of them.
    const PictureEntry& entry;
    QPoint at;
    // Accessible name to translate; null leaves the picture without one, as for the bullets.
    const char* accessible;
};

// The pictures as the field shows them, own (green) before enemy (red); page 3's bullets are
// the enemy's cursor at left 120 twips.
const Picture kPictures[] = {
    {0, "imgPumPum", pictures::kRayo, {16, 126}, QT_TRANSLATE_NOOP("Help", "Pum Pum, propio")},
    {0, "imgPumPumRemote", pictures::kRayoRemote, {48, 126}, QT_TRANSLATE_NOOP("Help", "Pum Pum, del enemigo")},
    {0, "imgBichito", pictures::kBichitoFrames[2], {16, 176}, QT_TRANSLATE_NOOP("Help", "Bichito, propio")},
    {0, "imgBichitoRemote", pictures::kBichitoRemoteFrames[2], {64, 176}, QT_TRANSLATE_NOOP("Help", "Bichito, del enemigo")},
    {0, "imgGolpeLoco", pictures::kGolpeLocoFrames[8], {16, 246}, "Golpe loco"},
    {1, "imgFiiium", pictures::kFiiium, {16, 128}, QT_TRANSLATE_NOOP("Help", "Fiiium, propio")},
    {1, "imgFiiiumRemote", pictures::kFiiiumRemote, {48, 128}, QT_TRANSLATE_NOOP("Help", "Fiiium, del enemigo")},
    {1, "imgDaleDale", pictures::kRayito, {16, 176}, "Dale Dale"},
    {1, "imgPunchi", pictures::kCuevaOpen, {16, 256}, "Punchi"},
    {2, "imgInvisibilidad", pictures::kExtraInvisibilidad, {16, 136}, QT_TRANSLATE_NOOP("Help", "Invisibilidad")},
    {2, "imgPortal", pictures::kExtraPortal, {16, 208}, QT_TRANSLATE_NOOP("Help", "Portal")},
    {2, "imgTelequinesis", pictures::kExtraTelequinesis, {16, 288}, QT_TRANSLATE_NOOP("Help", "Telequinesis")},
    {3, "imgBullet1", pictures::kRemoteNormal, {8, 34}, nullptr},
    {3, "imgBullet2", pictures::kRemoteNormal, {8, 58}, nullptr},
    {3, "imgBullet3", pictures::kRemoteNormal, {8, 82}, nullptr},
    {3, "imgBullet4", pictures::kRemoteNormal, {8, 122}, nullptr},
    {3, "imgBullet5", pictures::kRemoteNormal, {8, 162}, nullptr},
    {3, "imgBullet6", pictures::kRemoteNormal, {8, 234}, nullptr},
    {3, "imgBullet7", pictures::kRemoteNormal, {8, 274}, nullptr},
    {3, "imgBullet8", pictures::kRemoteNormal, {8, 298}, nullptr},
};

// Example: Style::Remark is neither large nor a title, so it gets the sans family at 9.75 points,
// not bold and not underlined.
QFont fontFor(Style style) {
    QFont font(QString::fromLatin1(fonts::kSans));
    const bool large = style == Style::Title || style == Style::PowerName;
    font.setPointSizeF(large ? 12 : 9.75);
    font.setBold(large);
    font.setUnderline(style == Style::Title);
    return font;
}

// Uses the same "Help" context as the QT_TRANSLATE_NOOP marks so lookups match the extracted
// sources. Qt hands the source back when no translation exists, which keeps the unmarked attack
// names as they are.
QString help(const char* source) { return QCoreApplication::translate("Help", source); }

// Sets only the text colour; the background role is left alone, so the dialog's painted background
// shows around the text.
void colour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

}  // namespace

frmHelp::frmHelp(const QString& programFolder, QWidget* parent)
    : QDialog(parent),
      resFolder_(QDir(programFolder).filePath(QString::fromLatin1(pictures::kResFolder))) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QCoreApplication::translate("Help", "Zorvan - Ayuda"));
    // Fixed border: a title and a close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kWidth, kHeight);
    // Modal, so the rest of the program waits while help is open.
    setModal(true);

    // Each page covers the whole client area; only page 0 starts visible, matching the disabled
    // Anterior button below.
    for (int n = 0; n < kPages; ++n) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("page%1").arg(n));
        // Numbered from 1 for the listener, for example "Página 1 de ..." for page 0.
        page->setAccessibleName(QCoreApplication::translate("Help", "Página %1 de %2").arg(n + 1).arg(kPages));
        page->setGeometry(rect());
        page->setVisible(n == 0);
        pages_[n] = page;
    }
    for (const HelpText& t : kTexts) {
        // Parented to its page, so hiding the page hides the label with it.
        auto* label = new QLabel(help(t.text), pages_[t.page]);
        label->setObjectName(QString::fromLatin1(t.name));
        label->setGeometry(t.place);
        label->setFont(fontFor(t.style));
        label->setWordWrap(true);
        // Titles and introductions are centred; power names, descriptions and remarks sit at the
        // left.
        label->setAlignment(t.style == Style::Title || t.style == Style::Introduction
                                ? Qt::AlignHCenter | Qt::AlignTop
                                : Qt::AlignLeft | Qt::AlignTop);
        colour(label, t.style == Style::Introduction ? kIntroduccion : QColor(Qt::white));
    }
    for (const Picture& p : kPictures) {
        auto* picture = new QLabel(pages_[p.page]);
        picture->setObjectName(QString::fromLatin1(p.name));
        // The box keeps the entry's size even when the file fails to load, so the layout does not
        // move.
        picture->setGeometry(QRect(p.at, QSize(p.entry.widthPixels(), p.entry.heightPixels())));
        // A missing or unreadable file gives a null picture: the place stays empty.
        picture->setPixmap(PictureCache::load(resFolder_, p.entry.fileName(), PictureCache::screenRatio()));
        if (p.accessible) picture->setAccessibleName(help(p.accessible));
    }

    // Created after the pages, so it stacks above them; it starts with the powers text because
    // page 0 is shown first.
    lblInstrucciones = new QLabel(help(kInstruccionesPoderes), this);
    lblInstrucciones->setObjectName(QStringLiteral("lblInstrucciones"));
    lblInstrucciones->setGeometry(kInstrucciones);
    lblInstrucciones->setFont(fontFor(Style::Description));
    lblInstrucciones->setWordWrap(true);
    lblInstrucciones->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    colour(lblInstrucciones, Qt::white);

    QFont buttons(QString::fromLatin1(fonts::kSans));
    buttons.setPointSizeF(8.25);
    buttons.setBold(true);
    cmdAnterior = new QPushButton(QCoreApplication::translate("Help", "<< Anterior"), this);
    cmdSiguiente = new QPushButton(QCoreApplication::translate("Help", "Siguiente >>"), this);
    // Each tuple is copied into the bindings, but button is a pointer, so the calls reach the real
    // buttons.
    for (auto [button, name, place] : {std::tuple{cmdAnterior, "cmdAnterior", kAnterior},
                                       std::tuple{cmdSiguiente, "cmdSiguiente", kSiguiente}}) {
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(button->text());
        button->setGeometry(place);
        button->setFont(buttons);
        // Without this the focused button would act as the dialog's default, and Enter would click
        // it.
        button->setAutoDefault(false);
    }
    // No page lies before page 0.
    cmdAnterior->setEnabled(false);
    // The lambdas capture this with the dialog as context, so the connections end when the dialog
    // is destroyed.
    connect(cmdSiguiente, &QPushButton::clicked, this, [this] { cmdSiguiente_Click(); });
    connect(cmdAnterior, &QPushButton::clicked, this, [this] { cmdAnterior_Click(); });
    setTabOrder(cmdAnterior, cmdSiguiente);
    // Focus starts on the button that works on the first page.
    cmdSiguiente->setFocus();
}

// The button is disabled on the last page anyway; this guard also covers direct calls, so showPage
// never gets an index past the end.
void frmHelp::cmdSiguiente_Click() {
    if (page_ >= kPages - 1) return;
    showPage(page_ + 1);
}

// Likewise for the first page: page_ never goes below 0.
void frmHelp::cmdAnterior_Click() {
    if (page_ <= 0) return;
    showPage(page_ - 1);
}

// Expects n to be within 0 to kPages - 1, as both click handlers ensure. The current page is
// hidden before page_ changes, so exactly one page stays visible.
void frmHelp::showPage(int n) {
    pages_[page_]->hide();
    pages_[n]->show();
    page_ = n;
    // Only the last page explains technical details; every earlier page introduces powers.
    lblInstrucciones->setText(help(n == kPages - 1 ? kInstruccionesDetalles : kInstruccionesPoderes));
    cmdAnterior->setEnabled(n > 0);
    cmdSiguiente->setEnabled(n < kPages - 1);
    // The keyboard's focus stays on a button that still works.
    if (!cmdSiguiente->isEnabled() && cmdSiguiente->hasFocus()) cmdAnterior->setFocus();
    // The mirror case: reaching page 0 disables Anterior, so focus moves to Siguiente.
    if (!cmdAnterior->isEnabled() && cmdAnterior->hasFocus()) cmdSiguiente->setFocus();
}

// Every pixel is covered: grey first, then the background stretched over the whole client area
// when it could be loaded.
void frmHelp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kFondo);
    // Loaded at this widget's device pixel ratio on every paint, so it follows the screen the
    // dialog is on.
    const QPixmap back = PictureCache::load(resFolder_, pictures::kHelpBack.fileName(), devicePixelRatio());
    if (!back.isNull()) painter.drawPixmap(rect(), back);
}

// Runs after the base handler so the dialog is being shown when it is centred.
void frmHelp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen the window opens on.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // The frame geometry includes the window manager's border, so the outer window is centred
        // and not just the client area.
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

}  // namespace zorvan
