/*
 * Turns the tag lines of an OBJ file into sharp edges and corners in the model's vertex numbers.
 * The work has two stages: readLine checks the form of a line and stores its numbers as written,
 * and resolve, called after the last line, turns them into mesh vertices, since range and edge
 * checks need the complete positions and faces. One file position can have become several mesh
 * vertices, so a tag is spread over all copies of the positions it names. A tag that fails a check
 * in either stage is reported with its line and dropped whole.
 */
#include "mesh/ObjTagReader.h"

#include "mesh/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace {

// Counts above this cannot fit a line of the reader's buffer anyway.
const long kMaxCount = 100000;

// The words of a line split at spaces and tabs; the line ends at its first '\0'.
std::vector<std::string_view> splitWords(std::string_view line)
{
    line = line.substr(0, line.find('\0'));
    std::vector<std::string_view> words;
    size_t p = 0;
    while (p < line.size()) {
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
            ++p;
        const size_t start = p;
        while (p < line.size() && line[p] != ' ' && line[p] != '\t')
            ++p;
        if (p > start)
            words.push_back(line.substr(start, p - start));
    }
    return words;
}

// A whole word of decimal digits, no sign, no space.
bool parseCount(std::string_view word, int& value)
{
    // Six digits are enough for kMaxCount and too few to overflow, so the conversion below needs
    // no check of its own. "999999" passes here and fails the limit; "0000005" is refused for its
    // length.
    if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    long long v = 0;
    readWholeInteger(word.data(), word.data() + word.size(), v);
    if (v > kMaxCount)
        return false;
    value = static_cast<int>(v);
    return true;
}

// A whole word as strtoll reads it; a value beyond long long is saturated,
// which puts it outside every file.
bool parseInteger(std::string_view word, long long& value)
{
    return readWholeInteger(word.data(), word.data() + word.size(), value);
}

// A whole word as strtof reads it.
bool parseFloat(std::string_view word, float& value)
{
    return readWholeFloat(word.data(), word.data() + word.size(), value);
}

// The smaller vertex goes in the upper 32 bits, so both directions of an edge share a key: (5, 2)
// and (2, 5) both give 2 << 32 | 5. resolve takes the key apart again in this layout.
uint64_t edgeKey(uint32_t a, uint32_t b)
{
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// Collects the three sides of every triangle. Quads arrive here already split, so the diagonal
// between their two triangles counts as an edge too.
std::unordered_set<uint64_t> meshEdges(const std::vector<uint32_t>& indices)
{
    std::unordered_set<uint64_t> edges;
    edges.reserve(indices.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        for (int i = 0; i < 3; ++i)
            edges.insert(edgeKey(indices[t + i], indices[t + (i + 1) % 3]));
    }
    return edges;
}

// The mesh vertices that copy file position p; copies is sorted.
std::pair<ObjTagReader::VertexCopies::const_iterator, ObjTagReader::VertexCopies::const_iterator>
copiesOf(const ObjTagReader::VertexCopies& copies, uint32_t p)
{
    // Only the first members are compared, so the 0 in the searched pair has no effect and the
    // range spans every copy of p. It is empty when no copy of p is listed.
    return std::equal_range(copies.begin(), copies.end(), std::make_pair(p, 0u),
                            [](const std::pair<uint32_t, uint32_t>& x, const std::pair<uint32_t, uint32_t>& y) {
                                return x.first < y.first;
                            });
}

std::string countsText(const int counts[3])
{
    return std::to_string(counts[0]) + "/" + std::to_string(counts[1]) + "/" + std::to_string(counts[2]);
}

// Keeps the last sharpness given to each key, in the order the keys first appear.
template <typename Key>
class LastValue {
public:
    void set(Key key, float value)
    {
        const auto found = slot_.find(key);
        if (found != slot_.end()) {
            values_[found->second].second = value;
            return;
        }
        // The size before the append is the index the new value is about to get, so this line must
        // come before the emplace_back.
        slot_.emplace(key, values_.size());
        values_.emplace_back(key, value);
    }
    const std::vector<std::pair<Key, float>>& values() const { return values_; }

private:
    // Key to index in values_. Entries are never removed or reordered, so an index stays valid
    // while the vector grows.
    std::unordered_map<Key, size_t> slot_;
    std::vector<std::pair<Key, float>> values_;
};

}  // namespace

void ObjTagReader::reportSkipped(int line, const std::string& reason) const
{
    std::printf("Skipped tag in file %s, line %d: %s!\n", path_.c_str(), line, reason.c_str());
}

void ObjTagReader::readLine(std::string_view text, int line)
{
    const std::vector<std::string_view> words = splitWords(text);
    if (words.size() < 2) {
        reportSkipped(line, "the line is cut short before the tag name");
        return;
    }
    const std::string_view name = words[1];
    if (name != "crease" && name != "corner" && name != "creasemethod") {
        // insert reports true only for a name not seen before, so a file with thousands of tags of
        // one unknown kind prints a single message.
        if (reportedNames_.insert(std::string(name)).second)
            std::printf("Ignored tag %s in file %s, line %d: only crease, corner and creasemethod tags are read!\n",
                        std::string(name).c_str(), path_.c_str(), line);
        return;
    }
    int counts[3] = {};
    // readCounts must come first: it fills the counts and makes sure that exactly that many words
    // follow. Together with the one string fitsCounts demands of a creasemethod, this guarantees
    // that words[3] exists below.
    if (!readCounts(words, line, counts) || !fitsCounts(name, counts, line))
        return;
    if (name == "creasemethod") {
        readMethod(words[3], line);
        return;
    }
    Tag tag{line, {}, {}};
    if (!readValues(words, counts, line, tag))
        return;
    (name == "crease" ? creases_ : corners_).push_back(std::move(tag));
}

bool ObjTagReader::readCounts(const std::vector<std::string_view>& words, int line, int counts[3]) const
{
    if (words.size() < 3) {
        reportSkipped(line, "the line is cut short before the counts");
        return false;
    }
    const std::string text(words[2]);
    const size_t first = text.find('/');
    // With no first slash the second search is skipped. A third slash ends up in the last count,
    // where parseCount refuses it as a non-digit.
    const size_t second = first == std::string::npos ? first : text.find('/', first + 1);
    const std::string_view view = words[2];
    if (second == std::string::npos || !parseCount(view.substr(0, first), counts[0]) ||
        !parseCount(view.substr(first + 1, second - first - 1), counts[1]) ||
        !parseCount(view.substr(second + 1), counts[2])) {
        reportSkipped(line, "counts '" + text + "' are not of the form integers/floats/strings");
        return false;
    }
    // For "t crease 4/1/0 0 1 1 2 3.5" the counts ask for 4 + 1 + 0 = 5 values, and 8 words less
    // the 3 leading ones leave 5.
    const size_t expected = size_t(counts[0]) + size_t(counts[1]) + size_t(counts[2]);
    const size_t given = words.size() - 3;
    if (given < expected) {
        reportSkipped(line, "the line is cut short: counts " + text + " need " + std::to_string(expected) +
                                " values, it has " + std::to_string(given));
        return false;
    }
    if (given > expected) {
        reportSkipped(line, "counts " + text + " do not match the " + std::to_string(given) + " values");
        return false;
    }
    return true;
}

// The shapes of the three tags: crease pairs with one sharpness or one per
// pair, corners with one or one per vertex, a method with one string.
bool ObjTagReader::fitsCounts(std::string_view name, const int counts[3], int line) const
{
    const int ints = counts[0], floats = counts[1], strings = counts[2];
    bool fits = false;
    std::string need;
    if (name == "crease") {
        fits = ints >= 2 && ints % 2 == 0 && strings == 0 && (floats == 1 || floats == ints / 2);
        need = "pairs of vertices and one sharpness or one per pair";
    } else if (name == "corner") {
        fits = ints >= 1 && strings == 0 && (floats == 1 || floats == ints);
        need = "vertices and one sharpness or one per vertex";
    } else {
        fits = ints == 0 && floats == 0 && strings == 1;
        need = "one method name";
    }
    if (!fits)
        reportSkipped(line, "a " + std::string(name) + " tag needs " + need + ", not counts " + countsText(counts));
    return fits;
}

// The values follow in the order of the counts, integers before floats. Vertex numbers are stored
// without a range check, because more positions may still follow in the file.
bool ObjTagReader::readValues(const std::vector<std::string_view>& words, const int counts[3], int line, Tag& tag) const
{
    const size_t firstFloat = 3 + size_t(counts[0]);
    for (size_t i = 3; i < firstFloat; ++i) {
        long long v = 0;
        if (!parseInteger(words[i], v)) {
            reportSkipped(line, "vertex '" + std::string(words[i]) + "' is not an integer");
            return false;
        }
        tag.vertices.push_back(v);
    }
    for (size_t i = firstFloat; i < firstFloat + size_t(counts[1]); ++i) {
        float s = 0.0f;
        if (!parseFloat(words[i], s)) {
            reportSkipped(line, "sharpness '" + std::string(words[i]) + "' is not a number");
            return false;
        }
        // This has to be tested apart from the sign: a NaN compares false with 0 and would pass
        // the next check. Zero is accepted, and in resolve it cancels an earlier sharpness.
        if (!std::isfinite(s)) {
            reportSkipped(line, "sharpness " + std::string(words[i]) + " is not a finite number");
            return false;
        }
        if (s < 0.0f) {
            reportSkipped(line, "sharpness " + std::string(words[i]) + " is negative");
            return false;
        }
        tag.sharpness.push_back(s);
    }
    return true;
}

// The method holds for the whole model, not for single creases. The last line with a known word
// wins; an unknown word leaves the earlier choice in place.
void ObjTagReader::readMethod(std::string_view word, int line)
{
    if (word == "chaikin")
        method_ = CreaseMethod::chaikin;
    else if (word == "uniform" || word == "normal")
        method_ = CreaseMethod::uniform;
    else
        reportSkipped(line, "crease method '" + std::string(word) + "' is neither chaikin nor uniform");
}

void ObjTagReader::resolve(size_t fileVertexCount, VertexCopies copies, const std::vector<uint32_t>& indices,
                           SharpnessTags& out) const
{
    out = SharpnessTags();
    out.method = method_;
    // Sorting by position is what copiesOf relies on, and it brings equal pairs together for
    // unique. Repeats are expected, as the caller may list the same copy once per face corner;
    // left in, they would yield the same edge several times.
    std::sort(copies.begin(), copies.end());
    copies.erase(std::unique(copies.begin(), copies.end()), copies.end());

    LastValue<uint64_t> edgeSharpness;
    if (!creases_.empty()) {
        const std::unordered_set<uint64_t> edges = meshEdges(indices);
        std::vector<SharpEdge> tagged;
        for (const Tag& tag : creases_) {
            // A tag's edges gather here first and reach edgeSharpness only when all its pairs
            // resolve, so a tag that fails halfway leaves no trace.
            tagged.clear();
            if (resolveCrease(tag, fileVertexCount, copies, edges, tagged))
                for (const SharpEdge& e : tagged)
                    edgeSharpness.set(edgeKey(e.a, e.b), e.sharpness);
        }
    }
    // Zeros are dropped only now, after later tags have replaced earlier ones: an edge given 2 and
    // then 0 ends up smooth. The casts unpack edgeKey, the smaller vertex from the upper half and
    // the larger from the lower.
    for (const auto& e : edgeSharpness.values())
        if (e.second > 0.0f)
            out.edges.push_back(SharpEdge{uint32_t(e.first >> 32), uint32_t(e.first), e.second});

    LastValue<uint32_t> cornerSharpness;
    std::vector<SharpCorner> tagged;
    for (const Tag& tag : corners_) {
        tagged.clear();
        if (resolveCorner(tag, fileVertexCount, copies, tagged))
            for (const SharpCorner& c : tagged)
                cornerSharpness.set(c.vertex, c.sharpness);
    }
    for (const auto& c : cornerSharpness.values())
        if (c.second > 0.0f)
            out.corners.push_back(SharpCorner{c.first, c.second});
}

// Tag vertices count from 0, unlike face indices, and negative ones are refused. On failure out
// may already hold edges of earlier pairs, so the caller must discard it.
bool ObjTagReader::resolveCrease(const Tag& tag, size_t fileVertexCount, const VertexCopies& copies,
                                 const std::unordered_set<uint64_t>& edges, std::vector<SharpEdge>& out) const
{
    for (size_t j = 0; j + 1 < tag.vertices.size(); j += 2) {
        const long long a = tag.vertices[j], b = tag.vertices[j + 1];
        for (long long v : {a, b}) {
            if (v < 0 || static_cast<unsigned long long>(v) >= fileVertexCount) {
                reportSkipped(tag.line, "vertex " + std::to_string(v) + " is outside the " +
                                            std::to_string(fileVertexCount) + " vertices of the file");
                return false;
            }
        }
        // A single sharpness serves all pairs. Otherwise j / 2 is the pair's number: for vertices
        // 0 1 1 2 with sharpness 2 3, the pair at j = 2 takes entry 1, which is 3.
        const float s = tag.sharpness.size() == 1 ? tag.sharpness[0] : tag.sharpness[j / 2];
        const auto ca = copiesOf(copies, uint32_t(a));
        const auto cb = copiesOf(copies, uint32_t(b));
        bool found = false;
        // Along a seam both ends may have copies, say a as 4 and 9, b as 5 and 10. All four
        // combinations are tried, and those that are mesh edges, such as 4-5 and 9-10, are tagged.
        // Equal vertices are skipped because two positions can be welded into one vertex, and a
        // triangle that repeats a vertex puts such a key among the edges.
        for (auto x = ca.first; x != ca.second; ++x)
            for (auto y = cb.first; y != cb.second; ++y)
                if (x->second != y->second && edges.count(edgeKey(x->second, y->second)) != 0) {
                    out.push_back(SharpEdge{x->second, y->second, s});
                    found = true;
                }
        if (!found) {
            reportSkipped(tag.line, "vertices " + std::to_string(a) + " and " + std::to_string(b) +
                                        " are not an edge of the mesh");
            return false;
        }
    }
    return true;
}

bool ObjTagReader::resolveCorner(const Tag& tag, size_t fileVertexCount, const VertexCopies& copies,
                                 std::vector<SharpCorner>& out) const
{
    for (size_t j = 0; j < tag.vertices.size(); ++j) {
        const long long v = tag.vertices[j];
        if (v < 0 || static_cast<unsigned long long>(v) >= fileVertexCount) {
            reportSkipped(tag.line, "vertex " + std::to_string(v) + " is outside the " +
                                        std::to_string(fileVertexCount) + " vertices of the file");
            return false;
        }
        const auto c = copiesOf(copies, uint32_t(v));
        // Copies come from face corners, so a position without one exists in the file but has no
        // vertex in the mesh to carry the sharpness.
        if (c.first == c.second) {
            reportSkipped(tag.line, "vertex " + std::to_string(v) + " is used by no face");
            return false;
        }
        const float s = tag.sharpness.size() == 1 ? tag.sharpness[0] : tag.sharpness[j];
        // Every copy gets the value; otherwise the corner would be sharp on one side of a seam and
        // smooth on the other.
        for (auto x = c.first; x != c.second; ++x)
            out.push_back(SharpCorner{x->second, s});
    }
    return true;
}
