#pragma once

#include <memory>
#include <vector>

namespace kelu {

// A list of records as the frame owns it. Records are shared and never changed in place:
// a change builds a new list, and unchanged records keep their identity, which lets the store
// write only what changed.
template <class T> using Ptr = std::shared_ptr<const T>;
template <class T> using Lista = std::vector<Ptr<T>>;

template <class T> Ptr<T> share(T value)
{
    return std::make_shared<const T>(std::move(value));
}

} // namespace kelu
