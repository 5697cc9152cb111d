/*
 * Turns OBJ text into a Mesh in two passes. The first walks the text line by line, gathering
 * positions, texture coordinates, normals and faces, with face indices checked and made zero-based
 * as they are met; a bad line ends the parse through `fail`. The second gives one mesh vertex to
 * each distinct combination of indices, cuts the faces into triangles, then has the Mesh compute
 * its box and, where a corner came without a normal, its normals. Negating X on reading and
 * reversing the winding on output belong together: changing one alone turns the mesh inside out.
 */
#include "platform/render/obj_loader.h"

#include <charconv>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace kindling {

namespace {

// '\r' counts as a space so that a CRLF line ending leaves no stray character on the last word.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

/// Splits a line into its words, in place.
void SplitWords(std::string_view line, std::vector<std::string_view>& words) {
    // The words are views into the caller's text and last no longer than it does.
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) {
            ++i;
        }
        size_t j = i;
        while (j < line.size() && !IsSpace(line[j])) {
            ++j;
        }
        if (j > i) {
            words.push_back(line.substr(i, j - i));
        }
        i = j;
    }
}

// from_chars stops at the first character it cannot use, so the test on `end` refuses a word like
// "1.5x". It also accepts "inf" and "nan", which isfinite then turns away.
bool ParseFloat(std::string_view word, float& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

bool ParseInt(std::string_view word, long& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

// Zero-based indices of one face corner, -1 where the file gave none. The defaulted ordering
// compares the three in turn, which lets a Corner be a map key below.
struct Corner {
    long v = 0, vt = -1, vn = -1;
    auto operator<=>(const Corner&) const = default;
};

} // namespace

std::optional<Mesh> ParseObjMesh(std::string_view text, std::string name, std::string& error) {
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<std::vector<Corner>> faces;
    std::vector<int> faceLines;
    std::vector<std::string_view> words;
    int lineNumber = 0;
    // Holds lineNumber by reference, so the message names the line being read when it is called.
    const auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };

    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        SplitWords(line, words);
        if (words.empty()) {
            if (end == text.size()) {
                break;
            }
            continue;
        }
        const std::string_view kind = words[0];
        if (kind == "v" || kind == "vn" || kind == "vt") {
            const size_t wanted = kind == "vt" ? 2 : 3;
            // A position may carry a weight and a texture coordinate a third component; both are unused.
            const size_t allowed = kind == "vn" ? 3 : wanted + 1;
            // words[0] is the kind, so there is one number fewer than words. The upper limit also
            // keeps the loop below inside f[4].
            if (words.size() - 1 < wanted || words.size() - 1 > allowed) {
                return fail("\"" + std::string(kind) + "\" takes " + std::to_string(wanted) + " numbers");
            }
            float f[4] = {0, 0, 0, 0};
            for (size_t i = 1; i < words.size(); ++i) {
                if (!ParseFloat(words[i], f[i - 1])) {
                    return fail("\"" + std::string(words[i]) + "\" is not a finite number");
                }
            }
            if (kind == "v") {
                positions.emplace_back(-f[0], f[1], f[2]);
            } else if (kind == "vn") {
                const Vector3 n(-f[0], f[1], f[2]);
                if (n.sqrMagnitude() == 0.0f) {
                    return fail("a normal of length 0");
                }
                normals.push_back(n.normalized());
            } else {
                uvs.emplace_back(f[0], f[1]);
            }
        } else if (kind == "f") {
            if (words.size() < 4) {
                return fail("a face needs at least 3 corners");
            }
            std::vector<Corner> face;
            for (size_t i = 1; i < words.size(); ++i) {
                // Up to three indices split by '/', the middle one may be empty.
                std::string_view parts[3];
                size_t count = 0;
                std::string_view rest = words[i];
                while (true) {
                    const size_t slash = rest.find('/');
                    if (count == 3) {
                        return fail("the corner \"" + std::string(words[i]) + "\" has more than 3 indices");
                    }
                    parts[count++] = rest.substr(0, slash);
                    if (slash == std::string_view::npos) {
                        break;
                    }
                    rest = rest.substr(slash + 1);
                }
                // The sizes are those at this line, so a face can refer just to what stands above
                // it, and negative indices count back from here.
                const std::vector<size_t> sizes = {positions.size(), uvs.size(), normals.size()};
                const char* const what[] = {"face index", "texture coordinate index", "normal index"};
                const char* const plural[] = {"positions", "texture coordinates", "normals"};
                long resolved[3] = {0, -1, -1};
                for (size_t p = 0; p < count; ++p) {
                    // "v//vn" leaves the texture coordinate at -1. An empty first or third part is
                    // refused, since ParseInt fails on an empty word.
                    if (parts[p].empty() && p == 1) {
                        continue;
                    }
                    long index = 0;
                    if (!ParseInt(parts[p], index)) {
                        return fail("the corner \"" + std::string(words[i]) + "\" is not made of whole numbers");
                    }
                    const auto available = static_cast<long>(sizes[p]);
                    // With 8 positions, index 8 and index -1 both give 7; index 9 gives 8 and
                    // index -9 gives -1, which are out of range.
                    const long zeroBased = index > 0 ? index - 1 : available + index;
                    if (index == 0 || zeroBased < 0 || zeroBased >= available) {
                        return fail(std::string(what[p]) + " " + std::to_string(index) + " is out of range (" +
                                    std::to_string(available) + " " + plural[p] + " so far)");
                    }
                    resolved[p] = zeroBased;
                }
                face.push_back({resolved[0], resolved[1], resolved[2]});
            }
            faces.push_back(std::move(face));
            faceLines.push_back(lineNumber);
        }
        if (end == text.size()) {
            break;
        }
    }
    if (faces.empty()) {
        error = "the file has no faces";
        return std::nullopt;
    }

    Mesh mesh;
    mesh.name = std::move(name);
    // Corners that agree in all three indices share a vertex. A cube of 8 positions with a normal
    // per side becomes 24 vertices, as each position is met with 3 normals.
    std::map<Corner, uint32_t> made;
    bool allNormals = true;
    for (const auto& face : faces) {
        std::vector<uint32_t> ids;
        for (const Corner& corner : face) {
            // The size is read before the push below, so a new corner gets the index its vertex is
            // about to take.
            const auto [it, added] = made.try_emplace(corner, static_cast<uint32_t>(mesh.vertices.size()));
            if (added) {
                mesh.vertices.push_back(positions[static_cast<size_t>(corner.v)]);
                mesh.uv.push_back(corner.vt >= 0 ? uvs[static_cast<size_t>(corner.vt)] : Vector2());
                // up() just keeps the lists equally long: a single corner without a normal makes
                // RecalculateNormals replace them all, including those from the file.
                mesh.normals.push_back(corner.vn >= 0 ? normals[static_cast<size_t>(corner.vn)] : Vector3::up());
                allNormals = allNormals && corner.vn >= 0;
            }
            ids.push_back(it->second);
        }
        // Mirroring X turns every face inside out, so the corners are taken in reverse to keep the file's fronts.
        for (size_t i = 1; i + 1 < ids.size(); ++i) {
            // A fan round the first corner: ids 0 1 2 3 give (0, 2, 1) and (0, 3, 2).
            mesh.triangles.insert(mesh.triangles.end(), {ids[0], ids[i + 1], ids[i]});
        }
    }
    if (!allNormals) {
        mesh.RecalculateNormals();
    }
    mesh.RecalculateBounds();
    return mesh;
}

} // namespace kindling
