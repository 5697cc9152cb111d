#pragma once

#include <string>

namespace kindling {

class Component;

// What a type needs to state its designer fields, without the data library. A DescribeFields written as a
// template needs nothing at all; one taking its list by type declares it with these and is defined in a .cpp that
// includes platform/data/field_codec.h:
//     static void DescribeFields(ComponentFields<BoxCollider>& fields);
//     static void DescribeFields(RecordFields<AxisDefinition>& fields);

template <typename Base>
class FieldTable;
template <typename Base, typename Owner>
class FieldList;
/// The designer fields of a component type T, stated by `static void DescribeFields(ComponentFields<T>&)` in T.
template <typename T>
using ComponentFields = FieldList<Component, T>;
/// The designer fields of a plain record R, stated by `static void DescribeFields(RecordFields<R>&)` in R.
template <typename R>
using RecordFields = FieldList<R, R>;

/// A template named in data, checked when the data is loaded; instantiate it through the TemplateLibrary.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

/// An asset named in data (a sound, a sprite, a clip), checked against the asset catalogue when the data is built.
/// `Kind` names the catalogue's section: struct SoundClip { static constexpr const char* kAssetKind = "AudioClip"; };
template <typename Kind>
struct AssetRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

} // namespace kindling
