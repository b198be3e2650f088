/*
 * Builds the battle window's model at its design layout. Each holder gets its place, size,
 * visibility and picture, and each label its caption, colour, font and alignment. The helpers in
 * the anonymous namespace set these shared fields, so each holder takes one call. Hidden holders
 * keep pictures that visible holders copy at build time.
 */
#include "field/Field.h"

#include "shared/Pictures.h"

#include <QCoreApplication>

namespace zorvan {

namespace {

void place(Control& c, double left, double top, double width, double height, bool visible = true) {
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.visible = visible;
}

// Sized to the picture's own twips and hidden; only its picture is used.
void hiddenHolder(Picture& p, const pictures::PictureEntry& entry) {
    place(p, 0, 0, entry.widthTwips, entry.heightTwips, false);
    p.picture = entry.fileName();
}

void label(Label& l, double left, double top, double width, double height, const QString& caption,
           std::uint32_t colour, FontRole font, bool centred, bool border = false) {
    place(l, left, top, width, height);
    l.caption = caption;
    l.colour = colour;
    l.font = font;
    l.centred = centred;
    l.border = border;
}

}  // namespace

// The window as it is designed; Cargar lays the top strip and the bottom lines out again for the
// real client area.
Field::Field() {
    frmGame.Picture = pictures::kBack1.fileName();

    hiddenHolder(imgBack1, pictures::kBack1);
    hiddenHolder(imgBack2, pictures::kBack2);
    hiddenHolder(imgNormalRemote, pictures::kRemoteNormal);
    hiddenHolder(imgDolorRemote, pictures::kRemotePain);
    hiddenHolder(imgNone, pictures::kExtraNone);
    hiddenHolder(imgInvisibilidad, pictures::kExtraInvisibilidad);
    hiddenHolder(imgPortal, pictures::kExtraPortal);
    hiddenHolder(imgTelequinesis, pictures::kExtraTelequinesis);

    // Each bar and its health number share a column: 120 for the player, 7042.5 for the enemy,
    // both 4807.5 wide, with the number 60 twips above the bar.
    place(barPlayer, 120, 120, 4807.5, 225);
    place(barRemote, 7042.5, 120, 4807.5, 225);
    place(lblPlayer, 120, 60, 4807.5, 375);
    place(lblRemote, 7042.5, 60, 4807.5, 375);

    // The three icons sit edge to edge: 5062.5 + 660 = 5722.5 starts the extra-power icon, and
    // 5722.5 + 525 = 6247.5 starts the slot-2 icon.
    place(imgIzqDer, 5062.5, 120, 660, 855);
    imgIzqDer.picture = pictures::kSlotAtaque1.fileName();
    place(imgPoderExtra, 5722.5, 120, 525, 525);
    // The icon and the Tag agree from the start: invisibility is shown and chosen.
    imgPoderExtra.picture = imgInvisibilidad.picture;
    imgPoderExtra.Tag = ExtraPowerChoice::Invisibilidad;
    place(imgMedio, 6247.5, 120, 660, 855);
    imgMedio.picture = pictures::kSlotAtaque2.fileName();

    label(lblIzqDer, 4897.5, 1080, 1020, 255, QCoreApplication::translate("Battle", "Ataque 1"), colour::kWhite,
          FontRole::SlotName, true, true);
    label(lblMedio, 6082.5, 1080, 1020, 255, QCoreApplication::translate("Battle", "Ataque 2"), colour::kWhite,
          FontRole::SlotName, true, true);
    label(lblF1, 5722.5, 630, 525, 255, QStringLiteral("(F1)"), colour::kLightGrey, FontRole::F1, true);
    label(lblTime, 5722.5, 765, 525, 255, QStringLiteral("[30]"), colour::kWhite,
          FontRole::Countdown, true);
    label(lblTitle, 0, 1440, 12000, 495, QString(), colour::kWhite, FontRole::Title, true);

    label(lblChat, 0, 8760, 12000, 375, QStringLiteral(">> "), colour::kLightGrey,
          FontRole::ChatTyping, false);
    label(lblChatBox, 0, 8520, 12000, 375, QString(), colour::kGreen, FontRole::ChatLast, false);
    label(lblChatBox2, 0, 8280, 12000, 375, QString(), colour::kGreen, FontRole::ChatOld, false);

    place(chkMusica, 11760, 8760, 200, 200);
    chkMusica.value = true;
    label(lblMusic, 11220, 8745, 615, 255, QCoreApplication::translate("Battle", "Música"), colour::kWhite,
          FontRole::Caption, false);
    place(chkSound, 10920, 8760, 200, 200);
    chkSound.value = true;
    label(lblSound, 10380, 8745, 615, 255, QCoreApplication::translate("Battle", "Sonido"), colour::kWhite,
          FontRole::Caption, false);

    // The enemy cursor starts parked off the field at PosFuera on both axes, with its normal
    // picture.
    place(Remote, PosFuera, PosFuera, 180, 285);
    Remote.picture = imgNormalRemote.picture;
    hiddenHolder(imgLocal, pictures::kLocal);
    // Placed at top 9120, below the 9000-twip client area, and hidden.
    place(cmdTeclado, 120, 9120, 255, 255, false);

    // Sized to the open cave picture and hidden; its visibility is what marks the cave as shown.
    place(imgCueva, 0, 0, pictures::kCuevaOpen.widthTwips, pictures::kCuevaOpen.heightTwips, false);
    imgCueva.picture = pictures::kCuevaOpen.fileName();
    place(imgCuevaSensor, 0, 0, 615, 615, false);
    hiddenHolder(imgCueva1, pictures::kCuevaOpen);
    // The casts give the list a single element type, Picture*, since imgPortal1 and
    // imgPortalRemote1 are Tagged types.
    for (Picture* p : {static_cast<Picture*>(&imgPortal1), &imgPortal2,
                       static_cast<Picture*>(&imgPortalRemote1), &imgPortalRemote2})
        place(*p, 0, 0, 615, 900, false);
    // In both pairs, portal 1 is blue and portal 2 is orange.
    imgPortal1.picture = imgPortalRemote1.picture = pictures::kPortalBlue.fileName();
    imgPortal2.picture = imgPortalRemote2.picture = pictures::kPortalOrange.fileName();
}

}  // namespace zorvan
