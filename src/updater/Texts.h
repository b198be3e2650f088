/*
 * Holds what the Updater shows as constants: the two titles as plain string views, and each
 * message as a Text pairing the "Updater" context with its Spanish source text, which
 * QT_TRANSLATE_NOOP only marks for the translation tools without translating anything here.
 */
#pragma once
#include <QStringView>

#include "shared/Language.h"

// What the Updater shows, in Spanish, translated into the player's language when shown; the
// titles are names, the same in every language.
namespace zorvan::updater::texts {
inline constexpr QStringView kTitle = u"Zorvan - Updater...";
inline constexpr QStringView kApplicationTitle = u"ZV-Updater";
inline constexpr Text kBuscando{"Updater", QT_TRANSLATE_NOOP("Updater", "Buscando actualizaciones...")};
inline constexpr Text kOferta{"Updater", QT_TRANSLATE_NOOP("Updater",
    "Hay una actualización de Zorvan disponible, ¿Descargar?")};
// Shown with the full-download link from field 1 of the list appended after a blank line, once
// that link has been put on the clipboard.
inline constexpr Text kVolverABajar{"Updater", QT_TRANSLATE_NOOP("Updater",
    "La nueva versión tiene varias modificaciones que exigen que vuelvas a bajar el juego. El "
    "link para descargarlo fue copiado al portapapeles...")};
// %1 takes the one-based number of the executable being downloaded, so the label reads 1 to 3.
inline constexpr Text kActualizando{"Updater", QT_TRANSLATE_NOOP("Updater", "Actualizando (%1)...")};
inline constexpr Text kCompletada{"Updater", QT_TRANSLATE_NOOP("Updater", "Actualización completada")};
inline constexpr Text kError{"Updater", QT_TRANSLATE_NOOP("Updater", "Error en la actualización")};
inline constexpr Text kCancelar{"Updater", QT_TRANSLATE_NOOP("Updater", "Cancelar")};
inline constexpr Text kSi{"Updater", QT_TRANSLATE_NOOP("Updater", "Sí")};
inline constexpr Text kNo{"Updater", QT_TRANSLATE_NOOP("Updater", "No")};
inline constexpr Text kAceptar{"Updater", QT_TRANSLATE_NOOP("Updater", "Aceptar")};
}  // namespace zorvan::updater::texts
