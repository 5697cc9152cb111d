#pragma once

#include "platform/engine/log.h"
#include "platform/save/save_codec.h"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kindling {

/// A record serializer made from a list of members, in write order:
///  - Field: a data member, written and read directly.
///  - Property: written from a getter and read back through a setter, so the setter's logic runs (a null setter
///    reads the value and drops it, for members derived on writing).
///  - Member: any pair of write and read functions, for members that need more (a change channel, a reference).
/// Reading applies the members it knows in file order and skips the rest, so members may come in any order,
/// unknown ones are tolerated and absent ones keep the object's own value.
template <typename T>
class RecordLayout final : public RecordSerializer<T> {
public:
    using WriteFunction = std::function<void(SaveWriter&, const T&)>;
    using ReadFunction = std::function<void(SaveReader&, T&)>;

    template <typename M, typename C>
    requires std::is_base_of_v<C, T> RecordLayout& Field(std::string name, M C::*field) {
        return Add(
            std::move(name), [field](SaveWriter& w, const T& object) { w.WriteValue(object.*field); },
            [field](SaveReader& r, T& object) { r.Read(object.*field); });
    }

    template <typename Getter, typename Setter>
    RecordLayout& Property(std::string name, Getter getter, Setter setter) {
        using V = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
        WriteFunction write = [getter](SaveWriter& w, const T& object) { w.WriteValue(std::invoke(getter, object)); };
        ReadFunction read;
        if constexpr (std::is_null_pointer_v<Setter>) {
            read = [](SaveReader& r, T&) {
                V ignored{};
                r.Read(ignored);
            };
        } else {
            read = [setter](SaveReader& r, T& object) {
                V value{};
                if (r.Read(value)) {
                    std::invoke(setter, object, std::move(value));
                }
            };
        }
        return Add(std::move(name), std::move(write), std::move(read));
    }

    RecordLayout& Member(std::string name, WriteFunction write, ReadFunction read) {
        return Add(std::move(name), std::move(write), std::move(read));
    }

    void Write(const T& object, SaveWriter& writer) const override {
        for (const Entry& entry : m_Entries) {
            writer.WriteName(entry.name);
            entry.write(writer, object);
        }
    }

    void ReadInto(SaveReader& reader, T& object) const override {
        std::size_t hint = 0;
        for (std::string_view name = reader.NextMember(); !name.empty(); name = reader.NextMember()) {
            // Members usually come in write order, so the one after the last match is tried first.
            const std::size_t count = m_Entries.size();
            for (std::size_t n = 0; n < count; ++n) {
                const std::size_t i = hint + n < count ? hint + n : hint + n - count;
                if (m_Entries[i].name == name) {
                    m_Entries[i].read(reader, object);
                    hint = i + 1 < count ? i + 1 : 0;
                    break;
                }
            }
        }
    }

    std::size_t size() const { return m_Entries.size(); }

private:
    struct Entry {
        std::string name;
        WriteFunction write;
        ReadFunction read;
    };

    RecordLayout& Add(std::string name, WriteFunction write, ReadFunction read) {
        for (const Entry& entry : m_Entries) {
            if (entry.name == name) {
                Log::Error("Save layout of " + SaveTypeName(typeid(T)) + ": the member \"" + name +
                           "\" is listed twice; the second is ignored.");
                return *this;
            }
        }
        m_Entries.push_back({std::move(name), std::move(write), std::move(read)});
        return *this;
    }

    std::vector<Entry> m_Entries;
};

} // namespace kindling
