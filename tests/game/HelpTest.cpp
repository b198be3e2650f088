// The help window: its page turning, every text it shows, and its pictures.
#include "game/frmHelp.h"

#include "GameLobby.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zorvan::testing {
namespace {

// The heading above pages 0 to 2; kHeading3 replaces it on page 3, the last.
const QString kHeading = u"El objetivo del juego es dejar sin vida a tu enemigo. Para eso vas a usar los superpoderes que se te asignen al azar cada -por defecto- 30 segundos, de los que hay varios tipos diferentes:"_s;
const QString kHeading3 = u"Ahora que ya sabés jugar, algunos detalles técnicos que deberías saber:"_s;

// A program folder whose "#res" is the checkout's pictures (or has none).
struct HelpFixture : ::testing::Test {
    // A QApplication must exist before any frmHelp, a widget, is built.
    HelpFixture() { ensureApplication(); }

    // Links the checkout's assets/res into the folder under the name "#res", where frmHelp looks
    // for its pictures; QFile::link returns false when the link cannot be made, for instance when
    // that name already exists.
    bool withPictures() {
        return QFile::link(QStringLiteral(ZORVAN_SOURCE_DIR "/assets/res"),
                           QDir(folder.path()).filePath(u"#res"_s));
    }

    // The page shown; the others hidden.
    static void expectPage(const frmHelp& help, int n) {
        // isVisible is true only for widgets of a shown window, so callers must show() the help
        // before using this check.
        EXPECT_EQ(help.page(), n);
        for (int i = 0; i < frmHelp::kPages; ++i)
            EXPECT_EQ(help.pageWidget(i)->isVisible(), i == n) << "page " << i << " with " << n << " on show";
        EXPECT_EQ(help.cmdAnterior->isEnabled(), n > 0);
        // Page 3 is the last page these checks know of: "Siguiente >>" is enabled on pages 0 to 2,
        // "<< Anterior" on pages 1 to 3.
        EXPECT_EQ(help.cmdSiguiente->isEnabled(), n < 3);
        EXPECT_EQ(help.lblInstrucciones->text(), n == 3 ? kHeading3 : kHeading);
    }

    QTemporaryDir folder;
};

TEST_F(HelpFixture, OpensOnPageZeroWithItsCaptionAndSize) {
    frmHelp help(folder.path());
    help.show();
    EXPECT_EQ(help.windowTitle(), u"Zorvan - Ayuda"_s);
    EXPECT_EQ(help.size(), QSize(645, 397));
    EXPECT_TRUE(help.isModal());
    // Neither a minimize nor a maximize button hint may be set on the window.
    EXPECT_FALSE(help.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(help.cmdAnterior->text(), u"<< Anterior"_s);
    EXPECT_EQ(help.cmdSiguiente->text(), u"Siguiente >>"_s);
    EXPECT_EQ(help.cmdAnterior->accessibleName(), u"<< Anterior"_s);
    EXPECT_EQ(help.cmdSiguiente->accessibleName(), u"Siguiente >>"_s);
    EXPECT_EQ(help.cmdAnterior->geometry(), QRect(8, 336, 81, 25));
    EXPECT_EQ(help.cmdSiguiente->geometry(), QRect(552, 336, 81, 25));
    expectPage(help, 0);
}

// Three clicks forward reach the last page and disable "Siguiente >>"; three back return to the
// first and disable "<< Anterior". A press of the space bar is a click too.
TEST_F(HelpFixture, TheButtonsTurnThePagesAndStopAtEitherEnd) {
    frmHelp help(folder.path());
    help.show();
    // Space on a QPushButton clicks it, so this turns to page 1 just as a mouse click does.
    QTest::keyClick(help.cmdSiguiente, Qt::Key_Space);
    expectPage(help, 1);
    QTest::mouseClick(help.cmdSiguiente, Qt::LeftButton);
    expectPage(help, 2);
    QTest::mouseClick(help.cmdSiguiente, Qt::LeftButton);
    expectPage(help, 3);
    // A disabled button swallows the click; calling the slot right after checks that the handler
    // itself also stays on page 3.
    QTest::mouseClick(help.cmdSiguiente, Qt::LeftButton);  // disabled
    help.cmdSiguiente_Click();                              // and nothing beyond the end
    expectPage(help, 3);
    for (int n : {2, 1, 0}) {
        QTest::mouseClick(help.cmdAnterior, Qt::LeftButton);
        expectPage(help, n);
    }
    // The same at the other end: the slot called on page 0 leaves it at 0.
    help.cmdAnterior_Click();
    expectPage(help, 0);
}

TEST_F(HelpFixture, ShowsEveryTextWordForWord) {
    // Not shown: reading label texts and their pages needs no visible window.
    frmHelp help(folder.path());
    // Page index, object name and exact text; the table runs through the pages in order.
    struct Case { int page; const char* name; QString text; };
    const Case cases[] = {
        {0, "Label1", u"Poderes infinitos:"_s},
        {0, "Label2", u"Son ataques simples que pueden usarse todas las veces que uno quiera. Se activan con el click izquierdo y derecho del mouse. De los dos primeros, los verdes son los tuyos y los rojos los del enemigo..."_s},
        {0, "Label3", u"Pum Pum"_s},
        {0, "Label4", u"Dispara rayos que sacan 5 de vida (HP de ahora en más). Es el ataque menos potente ya que tiene la ventaja de ser a distancia y no tener que estar al lado del enemigo para usarlo."_s},
        {0, "Label5", u"Bichito"_s},
        {0, "Label6", u"Deja bichitos (moviendose al azar por la pantalla) que el enemigo deberá esquivar, cada uno con un daño de 9 HP."_s},
        {0, "Label7", u"Golpe loco"_s},
        {0, "Label8", u"Consiste en hacerle click con el mouse al enemigo. Es el ataque más poderoso de los infinitos (saca 13 HP), y es el único que permite acercarse completamente al otro."_s},
        {1, "Label10", u"Poderes especiales:"_s},
        {1, "Label9", u"Son ataques un poco más fuertes y pueden usarse una sola vez cada uno, hasta que los poderes se renueven. Se activan con el click del medio del mouse..."_s},
        {1, "Label11", u"Fiiium"_s},
        {1, "Label12", u"Dispara rayos para todas las direcciones que sacan 11 HP cada uno. Es como una versión mejorada del ataque Pum Pum."_s},
        {1, "Label13", u"Dale Dale"_s},
        {1, "Label14", u"Le activa una maldición al enemigo, que le sacará 2 HP por segundo, y para detenerla deberá recorrer 300 pixeles por la pantalla. Es el único que siempre le produce daño al otro."_s},
        {1, "Label15", u"Punchi"_s},
        {1, "Label16", u"Produce una onda gigante, pero antes le da 3 segundos para esconderse en una cueva (que aparecerá en el lugar donde se use el ataque), y si no lo hace le saca 30 HP. Es el más poderoso, y ni hablar si se te ocurre poner bichitos en la cueva o algo similar."_s},
        {2, "Label17", u"Poderes extra:"_s},
        {2, "Label18", u"Son ataques todavía más locos, y pueden usarse una sola vez por partida, es decir, una vez hasta que pierdas o ganes. A diferencia de los demás, se puede elegir cual de los tres se usará haciendo click en el icono de arriba de la pantalla, y se activan con el botón F1 del teclado..."_s},
        {2, "Label22", u"Invisibilidad"_s},
        {2, "Label21", u"Te permite hacerte invisible para tu enemigo durante 10 segundos."_s},
        {2, "Label24", u"Portal"_s},
        {2, "Label20", u"Crea 2 portales que se interconectan entre ellos, y que te permiten teletransportarte a vos o al enemigo de uno a otro. Puede teletransportar tanto cursores como rayos. Para crearlos, hay que tocar F1 en el lugar donde quieras el primer portal, y F1 de vuelta en el otro lugar."_s},
        {2, "Label23", u"Telequinesis"_s},
        {2, "Label19", u"Te permite controlar al enemigo durante 3 segundos. Parece muy poco, pero es útil si sabés cómo usarlo."_s},
        {3, "Label27", u"Se puede jugar por Internet, red, o contra la computadora."_s},
        {3, "Label29", u"Para jugar por Internet a una velocidad decente necesitás al menos una conexión de 1mbps."_s},
        {3, "Label30", u"Para jugar en red con conectarse al servidor principal e invitarse funcionará, si no, es cuestión de enviar la invitación a su IP de red en lugar de su IP pública."_s},
        {3, "Label31", u"Jugando contra otra persona te vas a divertir mucho más que contra la computadora, el cerebro humano es muy impredecible, y además, no van a estar disponibles los poderes extra."_s},
        {3, "Label28", u"Si no se te pueden conectar (aparece una cruz roja abajo a la izquierda o un \"-\" en la columna \"Conectividad\" de la lista de usuarios), es porque no tenés abierto el puerto que usa el juego (523). Esto puede ser porque un router o firewall lo esté bloqueando. Si estás en una red hablá con el administrador para solucionarlo, aunque igualmente vas a poder jugar invitando a otros."_s},
        {3, "Label32", u"Al invitar a alguien se pueden elegir las condiciones de juego: La vida de cada uno, cada cuánto se renovarán los poderes, y si se podrán utilizar o no los poderes extra."_s},
        {3, "Label25", u"Podés chatear con la otra persona, escribiendo lo que quieras y apretando Enter."_s},
        {3, "Label26", u"Podés desactivar o activar la música haciendo click abajo a la derecha."_s},
    };
    for (const Case& c : cases) {
        // Searching only the named page's widget makes a label with the right text on the wrong
        // page fail too.
        const auto* label = help.pageWidget(c.page)->findChild<QLabel*>(QString::fromLatin1(c.name));
        ASSERT_NE(label, nullptr) << c.name << " on page " << c.page;
        EXPECT_EQ(label->text(), c.text) << c.name;
        // Fails if the label's format is set to rich text, so the help's words are compared as
        // plain text.
        EXPECT_EQ(label->textFormat() == Qt::RichText, false) << c.name;
    }
    EXPECT_EQ(help.lblInstrucciones->text(), kHeading);
}

// Each picture beside a power name (and each bullet) shows its picture from "#res"; where the
// file is missing its place shows only the window's grey.
TEST_F(HelpFixture, PicturesComeFromResAndAMissingOnePaintsNothing) {
    // Two rounds, without and with "#res". Swapping in a fresh temporary folder each round keeps
    // the first round's folder empty and leaves no link from before; the old folder is deleted
    // when other leaves scope at the end of the round.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "with #res" : "without #res");
        QTemporaryDir other;
        folder.swap(other);
        if (present) {
            ASSERT_TRUE(withPictures());
        }
        frmHelp help(folder.path());
        help.show();
        int pictures = 0;
        for (int n = 0; n < frmHelp::kPages; ++n) {
            // Pages after the first are reached through the slot, so the image grabbed next shows
            // page n.
            if (n > 0) help.cmdSiguiente_Click();
            // grab() renders the window into an image, so the pixel check reads what was painted
            // without any screen capture.
            const QImage shot = help.grab().toImage();
            for (const QLabel* label : help.pageWidget(n)->findChildren<QLabel*>()) {
                // Only labels whose names start with img hold pictures; the rest are text.
                if (!label->objectName().startsWith(u"img"_s)) continue;
                ++pictures;
                const QRect r = label->geometry();
                int grey = 0;
                // Counts the pixels of exactly qRgb(0x80, 0x80, 0x80), the window's grey, inside
                // the label's rectangle; a 10 by 10 label with its picture missing must count 100.
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        grey += shot.pixel(x, y) == qRgb(0x80, 0x80, 0x80);
                // The pixmap is set exactly when the picture files are there.
                EXPECT_EQ(label->pixmap().isNull(), !present) << label->objectName().toStdString();
                if (!present) {
                    EXPECT_EQ(grey, r.width() * r.height()) << label->objectName().toStdString();
                }
            }
        }
        // Twenty picture labels over all the pages together, in both rounds.
        EXPECT_EQ(pictures, 20);
    }
}

// Not a check: with ZORVAN_HELP_SHOTS set to a folder, on a real X display with a window manager,
// saves each page as help-1.png .. help-4.png there, window frame included (for docs/).
TEST_F(HelpFixture, Screenshots) {
    const QString shots = qEnvironmentVariable("ZORVAN_HELP_SHOTS");
    if (shots.isEmpty()) GTEST_SKIP() << "set ZORVAN_HELP_SHOTS to a folder to take the screenshots";
    // The screenshots are meant to show the pictures, so "#res" must be linked.
    ASSERT_TRUE(withPictures());
    frmHelp help(folder.path());
    help.show();
    for (int n = 0; n < frmHelp::kPages; ++n) {
        if (n > 0) help.cmdSiguiente_Click();
        // Half a second for the new page to be painted and framed before the outside capture.
        QTest::qWait(500);
        // Files are numbered from 1: page 0 becomes help-1.png.
        const QString file = QDir(shots).filePath(u"help-%1.png"_s.arg(n + 1));
        // Runs ImageMagick's import on the window id with its frame; QProcess::execute returns the
        // program's exit code, or a negative value when it cannot start or crashes, so anything
        // but 0 fails.
        EXPECT_EQ(QProcess::execute(u"import"_s, {u"-frame"_s, u"-window"_s,
                                                   QString::number(help.winId()), file}), 0);
    }
}

}  // namespace
}  // namespace zorvan::testing
