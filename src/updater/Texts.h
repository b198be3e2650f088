#pragma once
#include <QStringView>

// What the Updater shows, word for word.
namespace zorvan::updater::texts {
inline constexpr QStringView kTitle = u"Zorvan - Updater...";
inline constexpr QStringView kApplicationTitle = u"ZV-Updater";
inline constexpr QStringView kBuscando = u"Buscando actualizaciones...";
inline constexpr QStringView kOferta = u"Hay una actualización de Zorvan disponible, ¿Descargar?";
inline constexpr QStringView kVolverABajar =
    u"La nueva versión tiene varias modificaciones que exigen que vuelvas a bajar el juego. "
    u"El link para descargarlo fue copiado al portapapeles...";
inline constexpr QStringView kActualizando = u"Actualizando (%1)...";
inline constexpr QStringView kCompletada = u"Actualización completada";
inline constexpr QStringView kError = u"Error en la actualización";
inline constexpr QStringView kCancelar = u"Cancelar";
inline constexpr QStringView kSi = u"Sí";
inline constexpr QStringView kNo = u"No";
inline constexpr QStringView kAceptar = u"Aceptar";
}  // namespace zorvan::updater::texts
