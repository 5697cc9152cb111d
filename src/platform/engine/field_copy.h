#pragma once

#include "platform/engine/object.h"
#include "platform/engine/ref.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace kindling {

/// Originals and their copies, for pointing references inside a copied hierarchy at the copies (defined where
/// Instantiate is).
class CopyMap;
/// The copy of `original` made by the copy the map describes; null when it was not copied.
Object* CopyOf(const CopyMap& copies, const Object* original);

/// How one designer field of a type is copied and how the references in it are pointed at copies.
template <typename Base>
class FieldCopyEntry {
public:
    virtual ~FieldCopyEntry() = default;
    virtual void Copy(const Base& from, Base& to) const = 0;
    virtual void Remap(Base& owner, const CopyMap& copies) const = 0;
};

/// The designer fields of one type as far as copying goes: the only way a component (or a record inside one) is
/// copied. It is built from the type's own DescribeFields, so the fields are stated once.
template <typename Base>
class FieldCopyTable {
public:
    FieldCopyTable() = default;
    FieldCopyTable(FieldCopyTable&&) noexcept = default;
    FieldCopyTable& operator=(FieldCopyTable&&) noexcept = default;

    void CopyAll(const Base& from, Base& to) const {
        for (const auto& entry : m_Entries) {
            entry->Copy(from, to);
        }
    }
    void RemapAll(Base& owner, const CopyMap& copies) const {
        for (const auto& entry : m_Entries) {
            entry->Remap(owner, copies);
        }
    }
    size_t size() const { return m_Entries.size(); }
    void Add(std::unique_ptr<FieldCopyEntry<Base>> entry) { m_Entries.push_back(std::move(entry)); }

private:
    std::vector<std::unique_ptr<FieldCopyEntry<Base>>> m_Entries;
};

template <typename Base, typename Owner>
class FieldCopyList;

namespace detail {

template <typename V>
struct IsRefValue : std::false_type {};
template <typename T>
struct IsRefValue<Ref<T>> : std::true_type {
    using Target = T;
};
template <typename V>
struct IsVectorValue : std::false_type {};
template <typename E, typename A>
struct IsVectorValue<std::vector<E, A>> : std::true_type {
    using Element = E;
};

/// A record whose DescribeFields is a template, so that its copy table can be built without the data machinery.
template <typename R>
concept CopyDescribedRecord = std::is_class_v<R> && requires(FieldCopyList<R, R>& fields) {
    R::DescribeFields(fields);
};

template <typename T>
Object* AsCopyObject(T* target) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return target;
    } else {
        return dynamic_cast<Object*>(target);
    }
}

} // namespace detail

template <typename R>
const FieldCopyTable<R>& RecordCopyTableOf();

/// Points the references inside a field value (handles, lists of them, records holding them) at their copies.
/// Records whose DescribeFields takes the full data field list hold no references and are left as they are.
template <typename V>
void RemapCopiedValue(V& value, const CopyMap& copies) {
    if constexpr (detail::IsRefValue<V>::value) {
        using T = typename detail::IsRefValue<V>::Target;
        if (T* target = value.get()) {
            if (Object* copy = CopyOf(copies, detail::AsCopyObject(target))) {
                value = dynamic_cast<T*>(copy);
            }
        }
    } else if constexpr (detail::IsVectorValue<V>::value) {
        for (auto& element : value) {
            RemapCopiedValue(element, copies);
        }
    } else if constexpr (detail::CopyDescribedRecord<V>) {
        RecordCopyTableOf<V>().RemapAll(value, copies);
    }
}

template <typename V>
constexpr bool MayHoldReferences() {
    if constexpr (detail::IsRefValue<V>::value) {
        return true;
    } else if constexpr (detail::IsVectorValue<V>::value) {
        return MayHoldReferences<typename detail::IsVectorValue<V>::Element>();
    } else {
        return detail::CopyDescribedRecord<V>;
    }
}

template <typename Base, typename Owner, typename V>
class MemberFieldCopy final : public FieldCopyEntry<Base> {
public:
    explicit MemberFieldCopy(V Owner::*member) : m_Member(member) {}
    void Copy(const Base& from, Base& to) const override {
        static_cast<Owner&>(to).*m_Member = static_cast<const Owner&>(from).*m_Member;
    }
    void Remap(Base& owner, const CopyMap& copies) const override {
        if constexpr (MayHoldReferences<V>()) {
            RemapCopiedValue(static_cast<Owner&>(owner).*m_Member, copies);
        } else {
            (void)owner;
            (void)copies;
        }
    }

private:
    V Owner::*m_Member;
};

/// The field list a template DescribeFields fills when only copying is needed (any translation unit, no data
/// library): `fields.Field("m_Speed", &Walker::m_Speed)` as for the data's own list.
template <typename Base, typename Owner>
class FieldCopyList : public FieldCopyTable<Base> {
public:
    template <typename Name, typename V, typename C>
    requires std::is_base_of_v<C, Owner> FieldCopyList& Field(const Name&, V C::*member) {
        V Owner::*own = member;
        this->Add(std::make_unique<MemberFieldCopy<Base, Owner, V>>(own));
        return *this;
    }
};

template <typename R>
const FieldCopyTable<R>& RecordCopyTableOf() {
    static const FieldCopyList<R, R> table = [] {
        FieldCopyList<R, R> fields;
        R::DescribeFields(fields);
        return fields;
    }();
    return table;
}

} // namespace kindling
