#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <vector>

namespace kelu {

// One change to the store. Lists are kept element by element so that a change rewrites only
// the elements that changed; their stored text is still "[" + elements joined by "," + "]".
struct StoreOp
{
    enum class Kind
    {
        Text,   // the whole text of a key
        List,   // a whole list, element texts
        Splice, // replace `remove` elements at `pos` by `items`
        Delete,
    };
    Kind kind = Kind::Text;
    QString key;
    std::string text;
    std::size_t pos = 0;
    std::size_t remove = 0;
    std::vector<std::string> items;
};

} // namespace kelu
