/*
 * Builds the path to a value step by step and turns it into error lines, each distinct one logged
 * and kept once.
 */
#include "platform/data/data_errors.h"

#include "platform/engine/log.h"

namespace kindling {

DataPlace DataPlace::Field(std::string_view name) const {
    std::string path = m_Path;
    // The first member gets no dot: "layers", then "layers.Water".
    if (!path.empty()) {
        path += '.';
    }
    path += name;
    return {m_File, std::move(path)};
}

DataPlace DataPlace::Index(size_t index) const {
    return {m_File, m_Path + "[" + std::to_string(index) + "]"};
}

std::string DataPlace::Describe(std::string_view message) const {
    std::string line = m_File;
    if (!m_Path.empty()) {
        line += ": ";
        line += m_Path;
    }
    line += ": ";
    line += message;
    return line;
}

void DataErrors::Add(const DataPlace& place, std::string_view message) {
    AddLine(place.Describe(message));
}

void DataErrors::AddLine(std::string line) {
    // Counted before the repeat check, so adding one line twice gives reports() 2 but count() 1.
    ++m_Reports;
    if (!m_Seen.insert(line).second) {
        return;
    }
    Log::Error(line);
    m_Lines.push_back(std::move(line));
}

} // namespace kindling
