// The SoundFont 2 cutter: RIFF chunks in, the same chunks cut out.
#include "soundfont.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Record sizes and the generators that point at other records.
constexpr std::size_t PresetSize = 38, BagSize = 4, ModSize = 10, GenSize = 4, InstSize = 22,
                      SampleSize = 46;
// The first occurs in preset zones and names an instrument, the second in instrument zones and
// names a sample.
constexpr std::uint16_t InstrumentGen = 41, SampleIdGen = 53;
// Every sample is followed by this many sample points of its own.
constexpr std::uint32_t SampleTail = 46;
// A flag in a sample header's type: the data lies in ROM, so the header's link is not followed.
constexpr std::uint16_t RomSample = 0x8000;

// Little-endian and unchecked: the caller must know that both bytes exist. The result is already
// 32 bits wide, so get32 can shift it by 16.
std::uint32_t get16(const Bytes &b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}
std::uint32_t get32(const Bytes &b, std::size_t at)
{
    return get16(b, at) | get16(b, at + 2) << 16;
}
void put16(Bytes &b, std::size_t at, std::uint32_t value)
{
    b[at] = std::uint8_t(value);
    b[at + 1] = std::uint8_t(value >> 8);
}
void put32(Bytes &b, std::size_t at, std::uint32_t value)
{
    put16(b, at, value & 0xffffu);
    put16(b, at + 2, value >> 16);
}

// The data offset counts from the start of the whole font and points past the eight header bytes;
// size leaves out the header and any padding byte.
struct Chunk
{
    std::string tag;
    std::size_t data;
    std::size_t size;
};

// The chunks of a RIFF list's body.
std::vector<Chunk> chunksOf(const Bytes &b, std::size_t begin, std::size_t end)
{
    std::vector<Chunk> chunks;
    while (begin + 8 <= end) {
        const std::size_t size = get32(b, begin + 4);
        if (size > end - begin - 8)
            throw std::runtime_error("sound font chunk runs past its list");
        chunks.push_back(
            {std::string(b.begin() + long(begin), b.begin() + long(begin) + 4), begin + 8, size});
        // RIFF pads odd bodies to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes. If
        // the last padding byte is absent, begin passes end and the loop still stops.
        begin += 8 + size + (size & 1u);
    }
    return chunks;
}

// The first match wins. LIST chunks share one tag, so listType is compared with the four bytes
// that open their body; an empty listType matches by tag alone. The result refers into `chunks`,
// which must therefore outlive it.
const Chunk &find(const std::vector<Chunk> &chunks, const std::string &tag,
                  const std::string &listType, const Bytes &b)
{
    for (const Chunk &chunk : chunks)
        if (chunk.tag == tag &&
            (listType.empty() || (chunk.size >= 4 && std::equal(listType.begin(), listType.end(),
                                                                b.begin() + long(chunk.data)))))
            return chunk;
    throw std::runtime_error("sound font without its " + tag + " " + listType);
}

// A table of fixed-size records whose last one only ends the table.
struct Table
{
    const Bytes *bytes;
    std::size_t data;
    std::size_t recordSize;
    std::size_t count; // without the terminal record

    // The index may equal count: that reaches the terminal record, which tells where the last real
    // record's entries end.
    std::size_t at(std::size_t index) const { return data + index * recordSize; }
    std::uint32_t field16(std::size_t index, std::size_t offset) const
    {
        return get16(*bytes, at(index) + offset);
    }
    Bytes record(std::size_t index) const
    {
        return Bytes(bytes->begin() + long(at(index)),
                     bytes->begin() + long(at(index) + recordSize));
    }
};

Table tableOf(const Bytes &b, const std::vector<Chunk> &pdta, const char *tag,
              std::size_t recordSize)
{
    const Chunk &chunk = find(pdta, tag, "", b);
    // At least the terminal record must be there, or count would wrap below zero. A phdr of 76
    // bytes holds two records of 38, so its count is 1.
    if (chunk.size % recordSize != 0 || chunk.size < recordSize)
        throw std::runtime_error(std::string("sound font with a broken ") + tag + " table");
    return {&b, chunk.data, recordSize, chunk.size / recordSize - 1};
}

void append(Bytes &to, const Bytes &from)
{
    to.insert(to.end(), from.begin(), from.end());
}

void appendChunk(Bytes &to, const char *tag, const Bytes &body)
{
    to.insert(to.end(), tag, tag + 4);
    to.resize(to.size() + 4);
    // The length is taken before padding: a 5-byte body is stored with length 5 but takes 14 bytes
    // in all.
    put32(to, to.size() - 4, std::uint32_t(body.size()));
    append(to, body);
    if (body.size() & 1u)
        to.push_back(0);
}

// Zones (bags with their generators and modulators) of presets or instruments.
struct ZoneTables
{
    Table bags, mods, gens;
};

struct ZonesOut
{
    Bytes bags, mods, gens;
};

// Copies the zones [first, last) and returns the records each generator of
// kind `link` points at, so the caller can re-index them afterwards.
void copyZones(const ZoneTables &in, std::size_t first, std::size_t last, ZonesOut &out)
{
    // `last` may equal the count, because reading bag + 1 below then stops at the terminal bag.
    if (last < first || last > in.bags.count)
        throw std::runtime_error("sound font zone out of range");
    for (std::size_t bag = first; bag < last; ++bag) {
        Bytes record = in.bags.record(bag);
        // Both starts are set before the zone's own records are appended, so they point at where
        // those will land. With 12 bytes of generators already out, the zone starts at generator
        // 3.
        put16(record, 0, std::uint32_t(out.gens.size() / GenSize));
        put16(record, 2, std::uint32_t(out.mods.size() / ModSize));
        append(out.bags, record);
        // A zone stores only its starts; it ends where the next bag begins.
        const std::size_t genEnd = in.bags.field16(bag + 1, 0);
        const std::size_t modEnd = in.bags.field16(bag + 1, 2);
        if (genEnd > in.gens.count || modEnd > in.mods.count)
            throw std::runtime_error("sound font zone out of range");
        for (std::size_t gen = in.bags.field16(bag, 0); gen < genEnd; ++gen)
            append(out.gens, in.gens.record(gen));
        for (std::size_t mod = in.bags.field16(bag, 2); mod < modEnd; ++mod)
            append(out.mods, in.mods.record(mod));
    }
}

// Points every generator of kind `link` in `gens` at its new record.
void reindex(Bytes &gens, std::uint16_t link, const std::map<std::uint32_t, std::uint32_t> &index)
{
    // A generator is two bytes of kind and two of value. The lookup throws for an unknown record,
    // so collectLinks must have seen the same generators and numberInOrder must have run. A second
    // call would take new numbers for old ones.
    for (std::size_t at = 0; at < gens.size(); at += GenSize)
        if (get16(gens, at) == link)
            put16(gens, at + 2, index.at(get16(gens, at + 2)));
}

// The records `gens` link to through generators of kind `link`, numbered in
// their old order.
void collectLinks(const Bytes &gens, std::uint16_t link, std::size_t limit,
                  std::map<std::uint32_t, std::uint32_t> &index)
{
    for (std::size_t at = 0; at < gens.size(); at += GenSize)
        if (get16(gens, at) == link) {
            // The limit is the count without the terminal record, so a link to that one is refused
            // too.
            if (get16(gens, at + 2) >= limit)
                throw std::runtime_error("sound font zone links past its table");
            // The 0 only holds the place until numberInOrder; a record linked twice is entered
            // once.
            index.emplace(get16(gens, at + 2), 0);
        }
}

void numberInOrder(std::map<std::uint32_t, std::uint32_t> &index)
{
    // The map runs in ascending order of old number, so the old records 4, 9 and 12 become 0, 1
    // and 2.
    std::uint32_t next = 0;
    for (auto &entry : index)
        entry.second = next++;
}

// Closes a table: the terminal record, its indices set to the table's ends.
void terminate(Bytes &to, const Table &table, std::size_t indexOffset, std::size_t end)
{
    // Only one index is set here. Bag tables have a second, for modulators, which the caller must
    // patch.
    Bytes record = table.record(table.count);
    put16(record, indexOffset, std::uint32_t(end));
    append(to, record);
}

} // namespace

// Works from the top down: the chosen presets decide which instruments stay, those decide the
// samples, and those the stretches of sample data. At each level the links are collected first,
// then numbered, then rewritten, since a new number is known only when the whole set is. The input
// is left unchanged.
std::vector<std::uint8_t> cutSoundFont(const std::vector<std::uint8_t> &full,
                                       const PresetSet &played, const PresetSet &silent)
{
    const Bytes &b = full; // read by offset, as every helper above reads a font
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "sfbk", 4) != 0)
        throw std::runtime_error("not a SoundFont 2 file");
    // The size in the header is cut to the real file length, and bytes behind the RIFF chunk are
    // ignored.
    const std::vector<Chunk> top =
        chunksOf(b, 12, std::min<std::size_t>(b.size(), 8 + std::size_t(get32(b, 4))));
    const Chunk &info = find(top, "LIST", "INFO", b);
    const Chunk &sdtaList = find(top, "LIST", "sdta", b);
    const Chunk &pdtaList = find(top, "LIST", "pdta", b);
    // The 4 skips the list type; find has made sure that those bytes exist.
    const std::vector<Chunk> sdta = chunksOf(b, sdtaList.data + 4, sdtaList.data + sdtaList.size);
    const std::vector<Chunk> pdta = chunksOf(b, pdtaList.data + 4, pdtaList.data + pdtaList.size);
    const Chunk &smpl = find(sdta, "smpl", "", b);
    // Optional third bytes for 24-bit samples, one per sample point, so offsets into it are not
    // doubled as they are for smpl.
    const Chunk *sm24 = nullptr;
    for (const Chunk &chunk : sdta)
        if (chunk.tag == "sm24")
            sm24 = &chunk;
    const std::size_t sampleCount = smpl.size / 2;

    const Table phdr = tableOf(b, pdta, "phdr", PresetSize);
    const ZoneTables presetZones{tableOf(b, pdta, "pbag", BagSize),
                                 tableOf(b, pdta, "pmod", ModSize),
                                 tableOf(b, pdta, "pgen", GenSize)};
    const Table inst = tableOf(b, pdta, "inst", InstSize);
    const ZoneTables instZones{tableOf(b, pdta, "ibag", BagSize), tableOf(b, pdta, "imod", ModSize),
                               tableOf(b, pdta, "igen", GenSize)};
    const Table shdr = tableOf(b, pdta, "shdr", SampleSize);

    // The presets, in the font's order, the played ones' zones copied as they are.
    Bytes presetsOut;
    ZonesOut presetZonesOut;
    for (std::size_t p = 0; p < phdr.count; ++p) {
        // The header stores the program before the bank, while a Preset has the bank first.
        const Preset preset{int(phdr.field16(p, 22)), int(phdr.field16(p, 20))};
        const bool isPlayed = played.contains(preset);
        if (!isPlayed && !silent.contains(preset))
            continue;
        Bytes record = phdr.record(p);
        // A silent preset gets a start but no zones, so the next record has the same start and the
        // preset is empty. With 3 bags out, both say 3. A preset in both sets counts as played.
        put16(record, 24, std::uint32_t(presetZonesOut.bags.size() / BagSize));
        append(presetsOut, record);
        if (isPlayed)
            copyZones(presetZones, phdr.field16(p, 24), phdr.field16(p + 1, 24), presetZonesOut);
    }
    std::map<std::uint32_t, std::uint32_t> instIndex;
    collectLinks(presetZonesOut.gens, InstrumentGen, inst.count, instIndex);
    numberInOrder(instIndex);
    reindex(presetZonesOut.gens, InstrumentGen, instIndex);

    // Their instruments, in the font's order.
    Bytes instOut;
    ZonesOut instZonesOut;
    // Ascending order again, so each record lands at the position numberInOrder gave it.
    for (const auto &[old, renumbered] : instIndex) {
        Bytes record = inst.record(old);
        put16(record, 20, std::uint32_t(instZonesOut.bags.size() / BagSize));
        append(instOut, record);
        // For the last instrument, old + 1 is the terminal record.
        copyZones(instZones, inst.field16(old, 20), inst.field16(old + 1, 20), instZonesOut);
    }
    std::map<std::uint32_t, std::uint32_t> sampleIndex;
    collectLinks(instZonesOut.gens, SampleIdGen, shdr.count, sampleIndex);
    // A stereo sample names its other half, which comes along.
    for (auto it = sampleIndex.begin(); it != sampleIndex.end(); ++it) {
        const std::uint32_t type = get16(b, shdr.at(it->first) + 44);
        const std::uint32_t link = get16(b, shdr.at(it->first) + 42);
        // The mask covers the right (2), left (4) and linked (8) types; a mono sample (1) has no
        // partner to fetch.
        if (!(type & RomSample) && (type & 0x0eu) && link < shdr.count)
            sampleIndex.emplace(link, 0);
    }
    // Numbered only now, because a partner added above can shift the numbers of the samples behind
    // it.
    numberInOrder(sampleIndex);
    reindex(instZonesOut.gens, SampleIdGen, sampleIndex);

    // The used stretches of sample data, each sample with its tail of 46
    // points; overlapping stretches are kept once, so shared data stays shared.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stretches;
    for (const auto &entry : sampleIndex) {
        const std::uint32_t start = get32(b, shdr.at(entry.first) + 20);
        const std::uint32_t end = get32(b, shdr.at(entry.first) + 24);
        // Start, end and sampleCount all count sample points, not bytes.
        if (start > end || end > sampleCount)
            throw std::runtime_error("sound font sample outside its data");
        // The tail stops at the end of the data: an end of 1000 in a font of 1020 points gives
        // 1020, not 1046.
        stretches.emplace_back(
            start, std::min<std::uint32_t>(end + SampleTail, std::uint32_t(sampleCount)));
    }
    std::sort(stretches.begin(), stretches.end());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> merged;
    for (const auto &stretch : stretches) {
        // Sorted by start, a stretch can only meet the last merged one. (0, 100) and (80, 150)
        // become (0, 150); the max matters for a nested one such as (20, 50), which must not
        // shorten it.
        if (!merged.empty() && stretch.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, stretch.second);
        else
            merged.push_back(stretch);
    }
    Bytes smplOut, sm24Out;
    // Runs parallel to merged: the new start of each stretch, in sample points.
    std::vector<std::uint32_t> movedTo;
    for (const auto &[from, to] : merged) {
        movedTo.push_back(std::uint32_t(smplOut.size() / 2));
        // Two bytes a sample, counted in size_t: a sample index past 2^31
        // would wrap around in 32 bits.
        smplOut.insert(smplOut.end(), b.begin() + long(smpl.data + 2 * std::size_t(from)),
                       b.begin() + long(smpl.data + 2 * std::size_t(to)));
        if (sm24)
            sm24Out.insert(sm24Out.end(), b.begin() + long(sm24->data + from),
                           b.begin() + long(sm24->data + std::min<std::size_t>(to, sm24->size)));
    }
    Bytes samplesOut;
    for (const auto &entry : sampleIndex) {
        Bytes record = shdr.record(entry.first);
        const std::uint32_t start = get32(record, 20);
        // Finds the last stretch that starts at or before the sample. UINT32_MAX makes a stretch
        // with exactly this start count as not after it. Each kept sample went into a stretch, so
        // the index cannot fall below 0.
        const std::size_t stretch = std::size_t(
            std::upper_bound(merged.begin(), merged.end(), std::make_pair(start, UINT32_MAX)) -
            merged.begin() - 1);
        // Signed, as data moves towards the front. With stretches (100, 300) and (500, 900), the
        // second moves to 200: its shift is -300, and a sample starting at 600 now starts at 300.
        const std::int64_t shift = std::int64_t(movedTo[stretch]) - merged[stretch].first;
        // Start, end, loop start and loop end are all positions in the whole sample data, so one
        // shift keeps the loop in place within its sample.
        for (std::size_t field = 20; field <= 32; field += 4)
            put32(record, field, std::uint32_t(std::int64_t(get32(record, field)) + shift));
        const std::uint32_t type = get16(record, 44);
        // Looked up by the old number, which the copied record still holds; a link to a sample
        // that is not kept becomes 0.
        const auto link = sampleIndex.find(get16(record, 42));
        if (!(type & RomSample) && (type & 0x0eu))
            put16(record, 42, link == sampleIndex.end() ? 0 : link->second);
        append(samplesOut, record);
    }

    // The order matters: each index is a count of real records, so it must be taken before that
    // table gets its own terminal record. Closing the bags first would make the last preset's end
    // one zone too far.
    terminate(presetsOut, phdr, 24, presetZonesOut.bags.size() / BagSize);
    terminate(presetZonesOut.bags, presetZones.bags, 0, presetZonesOut.gens.size() / GenSize);
    // The modulator index is the last two bytes of the terminal bag just appended. It too must be
    // set before the modulators are closed.
    put16(presetZonesOut.bags, presetZonesOut.bags.size() - 2,
          std::uint32_t(presetZonesOut.mods.size() / ModSize));
    append(presetZonesOut.mods, presetZones.mods.record(presetZones.mods.count));
    append(presetZonesOut.gens, presetZones.gens.record(presetZones.gens.count));
    terminate(instOut, inst, 20, instZonesOut.bags.size() / BagSize);
    terminate(instZonesOut.bags, instZones.bags, 0, instZonesOut.gens.size() / GenSize);
    put16(instZonesOut.bags, instZonesOut.bags.size() - 2,
          std::uint32_t(instZonesOut.mods.size() / ModSize));
    append(instZonesOut.mods, instZones.mods.record(instZones.mods.count));
    append(instZonesOut.gens, instZones.gens.record(instZones.gens.count));
    // The terminal sample header holds no index to adjust, so it is copied unchanged.
    append(samplesOut, shdr.record(shdr.count));

    // A LIST body opens with its four-letter type, so that goes in before the chunks.
    Bytes sdtaOut{'s', 'd', 't', 'a'};
    appendChunk(sdtaOut, "smpl", smplOut);
    if (sm24)
        appendChunk(sdtaOut, "sm24", sm24Out);
    Bytes pdtaOut{'p', 'd', 't', 'a'};
    // The SoundFont format fixes the order of these nine tables.
    appendChunk(pdtaOut, "phdr", presetsOut);
    appendChunk(pdtaOut, "pbag", presetZonesOut.bags);
    appendChunk(pdtaOut, "pmod", presetZonesOut.mods);
    appendChunk(pdtaOut, "pgen", presetZonesOut.gens);
    appendChunk(pdtaOut, "inst", instOut);
    appendChunk(pdtaOut, "ibag", instZonesOut.bags);
    appendChunk(pdtaOut, "imod", instZonesOut.mods);
    appendChunk(pdtaOut, "igen", instZonesOut.gens);
    appendChunk(pdtaOut, "shdr", samplesOut);

    Bytes body{'s', 'f', 'b', 'k'};
    // The INFO body is copied with its list type still in front, so none is added here.
    appendChunk(body, "LIST",
                Bytes(b.begin() + long(info.data), b.begin() + long(info.data + info.size)));
    appendChunk(body, "LIST", sdtaOut);
    appendChunk(body, "LIST", pdtaOut);
    Bytes font;
    // Built from the inside out, because each chunk's length is written from its finished body.
    appendChunk(font, "RIFF", body);
    return font;
}
