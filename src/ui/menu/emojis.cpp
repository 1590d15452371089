/*
 * Holds two fixed icon lists, one of dishes and drinks and one of ingredients. Each function
 * builds its list once, on first call, in a function-local static and returns a reference to it,
 * so all callers share one list that lives until the program ends. The order of the literals is
 * the order in which a grid shows them. Some icons, such as the cheese and the shrimp, appear in
 * both lists; each list stands alone.
 */
#include "emojis.h"

namespace kelu {

const QStringList& EMOJIS_PLATO()
{
    // C++ initialises a local static once even under concurrent first calls; later calls return
    // the same object.
    static const QStringList list{
        QStringLiteral("🍔"), QStringLiteral("🍕"), QStringLiteral("🌭"), QStringLiteral("🥪"),
        QStringLiteral("🌮"), QStringLiteral("🌯"), QStringLiteral("🫔"), QStringLiteral("🥙"),
        QStringLiteral("🧆"), QStringLiteral("🍝"), QStringLiteral("🍜"), QStringLiteral("🍲"),
        QStringLiteral("🍛"), QStringLiteral("🍣"), QStringLiteral("🍱"), QStringLiteral("🥘"),
        QStringLiteral("🫕"), QStringLiteral("🥗"), QStringLiteral("🍚"), QStringLiteral("🍙"),
        QStringLiteral("🍢"), QStringLiteral("🥟"), QStringLiteral("🍟"), QStringLiteral("🥨"),
        QStringLiteral("🧇"), QStringLiteral("🥞"), QStringLiteral("🍳"), QStringLiteral("🥩"),
        QStringLiteral("🍗"), QStringLiteral("🍖"), QStringLiteral("🥓"), QStringLiteral("🫓"),
        QStringLiteral("🧀"), QStringLiteral("🦐"), QStringLiteral("🦞"), QStringLiteral("🦀"),
        QStringLiteral("🐟"), QStringLiteral("🍤"), QStringLiteral("🍰"), QStringLiteral("🎂"),
        QStringLiteral("🧁"), QStringLiteral("🍮"), QStringLiteral("🍦"), QStringLiteral("🍨"),
        QStringLiteral("🍧"), QStringLiteral("🥧"), QStringLiteral("🍪"), QStringLiteral("🍩"),
        QStringLiteral("🍫"), QStringLiteral("🍬"), QStringLiteral("🍭"), QStringLiteral("🍯"),
        QStringLiteral("🥠"), QStringLiteral("🥤"), QStringLiteral("🧃"), QStringLiteral("🧋"),
        QStringLiteral("☕"), QStringLiteral("🍵"), QStringLiteral("🥛"), QStringLiteral("🍷"),
        QStringLiteral("🍺"), QStringLiteral("🍻"), QStringLiteral("🥂"), QStringLiteral("🍹"),
        QStringLiteral("🍸"), QStringLiteral("🧉"), QStringLiteral("🫖"), QStringLiteral("🥃"),
        QStringLiteral("🍾"), QStringLiteral("🍽️"),
    };
    // Returning by reference avoids copying; the reference stays valid for the whole run.
    return list;
}

const QStringList& EMOJIS_INGREDIENTE()
{
    // Built apart from the dish list, so a change here does not move the buttons of the other
    // grid.
    static const QStringList list{
        QStringLiteral("🥕"), QStringLiteral("🥔"), QStringLiteral("🍠"), QStringLiteral("🌽"),
        QStringLiteral("🌶️"), QStringLiteral("🫑"), QStringLiteral("🥒"), QStringLiteral("🥬"),
        QStringLiteral("🥦"), QStringLiteral("🧄"), QStringLiteral("🧅"), QStringLiteral("🍅"),
        QStringLiteral("🍆"), QStringLiteral("🥑"), QStringLiteral("🍄"), QStringLiteral("🫘"),
        QStringLiteral("🥜"), QStringLiteral("🌰"), QStringLiteral("🫛"), QStringLiteral("🫚"),
        QStringLiteral("🌿"), QStringLiteral("🍃"), QStringLiteral("🌱"), QStringLiteral("☘️"),
        QStringLiteral("🍇"), QStringLiteral("🍈"), QStringLiteral("🍉"), QStringLiteral("🍊"),
        QStringLiteral("🍋"), QStringLiteral("🍌"), QStringLiteral("🍍"), QStringLiteral("🥭"),
        QStringLiteral("🍎"), QStringLiteral("🍏"), QStringLiteral("🍐"), QStringLiteral("🍑"),
        QStringLiteral("🍒"), QStringLiteral("🍓"), QStringLiteral("🫐"), QStringLiteral("🥝"),
        QStringLiteral("🥥"), QStringLiteral("🥩"), QStringLiteral("🍗"), QStringLiteral("🍖"),
        QStringLiteral("🥓"), QStringLiteral("🐟"), QStringLiteral("🦐"), QStringLiteral("🦑"),
        QStringLiteral("🦞"), QStringLiteral("🦀"), QStringLiteral("🐙"), QStringLiteral("🍤"),
        QStringLiteral("🥚"), QStringLiteral("🧀"), QStringLiteral("🥛"), QStringLiteral("🧈"),
        QStringLiteral("🍞"), QStringLiteral("🥖"), QStringLiteral("🥐"), QStringLiteral("🍚"),
        QStringLiteral("🌾"), QStringLiteral("🍝"), QStringLiteral("🫗"), QStringLiteral("🧂"),
        QStringLiteral("🍯"), QStringLiteral("🥫"), QStringLiteral("☕"), QStringLiteral("🍫"),
        QStringLiteral("🧊"),
    };
    // Same lifetime as the dish list, so callers may keep the reference.
    return list;
}

} // namespace kelu
