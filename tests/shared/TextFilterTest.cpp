#include "shared/TextFilter.h"

#include <gtest/gtest.h>

using zorvan::FiltrarTexto;
using namespace Qt::StringLiterals;

TEST(FiltrarTexto, KeepsTheAllowedSetAndDropsTheRest) {
    struct Case { QString in; QString out; };
    const Case cases[] = {
        {u"Juan Pérez (el #1)!"_s, u"Juan Perez (el 1)!"_s},
        {u"àáèéìíòóùú"_s, u"aaeeiioouu"_s},
        {u"ÉÁü Ü"_s, u" "_s},                      // only the lower-case accents are mapped
        {u"Ñandú ñu"_s, u"Ñandu ñu"_s},
        {u"¿Qué? ¡Ya!"_s, u"¿Que? Ya!"_s},          // "¡" is not in the set
        {u"a\r\nb#c|dðe•f"_s, u"abcdef"_s},          // line breaks and wire separators
        {u"()?!.,:;/*-+="_s, u"()?!.,:;/*-+="_s},
        {u"az AZ 09"_s, u"az AZ 09"_s},
        {u"tab\there_\"'&@%$~[]{}<>"_s, u"tabhere"_s},
        {u"😀x"_s, u"x"_s},                          // both halves of a surrogate pair go
        {u""_s, u""_s},
    };
    for (const Case& c : cases) EXPECT_EQ(FiltrarTexto(c.in), c.out) << c.in.toStdString();
}
