#pragma once
#include <QString>

namespace zorvan {

// The computer's network name, or empty.
QString NombrePC();
// The logged-on user's name (cut before any NUL), or empty.
QString NombreUsuario();

}  // namespace zorvan
