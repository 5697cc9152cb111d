#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kindling {

/// A place in a designer-data file: the file as "data/<path inside the data folder>" and the position of a value
/// in it ("objects[3].components[0].fields.m_Speed").
class DataPlace {
public:
    DataPlace() = default;
    DataPlace(std::string file, std::string path = "") : m_File(std::move(file)), m_Path(std::move(path)) {}

    const std::string& file() const { return m_File; }
    const std::string& path() const { return m_Path; }
    /// The place of a member of the object here.
    DataPlace Field(std::string_view name) const;
    /// The place of an element of the list here.
    DataPlace Index(size_t index) const;
    /// "data/scenes/City.json: objects[3].name: <message>".
    std::string Describe(std::string_view message) const;

private:
    std::string m_File;
    std::string m_Path;
};

/// The errors found while loading designer data. Each one is logged as an error line the moment it is found. A
/// template is built on trial by itself and again inside every template and scene that uses it, so the same
/// problem is found more than once: a line already recorded is neither logged nor counted again.
class DataErrors {
public:
    void Add(const DataPlace& place, std::string_view message);
    /// An error that is already a whole line.
    void AddLine(std::string line);

    bool empty() const { return m_Lines.empty(); }
    /// The distinct problems found.
    size_t count() const { return m_Lines.size(); }
    /// Every report, repeats included: compare it before and after a step to learn whether the step found a
    /// problem (a repeat of an earlier line is still a problem of that step).
    size_t reports() const { return m_Reports; }
    const std::vector<std::string>& lines() const { return m_Lines; }

private:
    std::vector<std::string> m_Lines;
    std::unordered_set<std::string> m_Seen;
    size_t m_Reports = 0;
};

} // namespace kindling
