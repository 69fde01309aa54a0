#pragma once
// Packed little-endian encoding of the OBSP records, field by field in file
// order: each Read/Write pair below is the record's layout. A lump is a run of
// whole records; a trailing partial record is ignored.
#include <cstdint>
#include <span>
#include <vector>

#include "common/byte_reader.h"
#include "common/byte_sink.h"
#include "obspBaseTypes.h"
#include "obspFile.h"

namespace krellshot {

TOBSPHeader ReadHeader(common::ByteReader& in);
void WriteHeader(common::ByteSink& out, const TOBSPHeader& header);

void ReadRecord(common::ByteReader& in, TOBSPPlane& plane);
void ReadRecord(common::ByteReader& in, TOBSPNode& node);
void ReadRecord(common::ByteReader& in, TOBSPLeaf& leaf);
void ReadRecord(common::ByteReader& in, TOBSPFace& face);
void ReadRecord(common::ByteReader& in, TOBSPVertex& vertex);
void ReadRecord(common::ByteReader& in, TOBSPSlot8Record& record);
void ReadRecord(common::ByteReader& in, TOBSPSlot9Record& record);
void ReadRecord(common::ByteReader& in, std::uint32_t& value);  // slot 6 and 7 values, elements

void WriteRecord(common::ByteSink& out, const TOBSPPlane& plane);
void WriteRecord(common::ByteSink& out, const TOBSPNode& node);
void WriteRecord(common::ByteSink& out, const TOBSPLeaf& leaf);
void WriteRecord(common::ByteSink& out, const TOBSPFace& face);
void WriteRecord(common::ByteSink& out, const TOBSPVertex& vertex);
void WriteRecord(common::ByteSink& out, const TOBSPSlot8Record& record);
void WriteRecord(common::ByteSink& out, const TOBSPSlot9Record& record);
void WriteRecord(common::ByteSink& out, std::uint32_t value);

// Thrown when a record's layout above and its stored size disagree: a fault
// of this code, never of the file.
[[noreturn]] void FailRecordSize(std::size_t storedSize);

// Every whole record of a lump; each is read from exactly recordSize bytes.
template <typename Record>
std::vector<Record> ReadRecords(std::span<const std::uint8_t> lump, std::size_t recordSize) {
    std::vector<Record> records(lump.size() / recordSize);
    for (std::size_t i = 0; i < records.size(); ++i) {
        common::ByteReader record(lump.subspan(i * recordSize, recordSize));
        ReadRecord(record, records[i]);
        if (!record.ok() || record.remaining() != 0) FailRecordSize(recordSize);
    }
    return records;
}

template <typename Record>
void WriteRecords(common::ByteSink& out, const std::vector<Record>& records, std::size_t recordSize) {
    out.reserve(out.size() + records.size() * recordSize);
    for (const Record& record : records) {
        const std::size_t start = out.size();
        WriteRecord(out, record);
        if (out.size() - start != recordSize) FailRecordSize(recordSize);
    }
}

}  // namespace krellshot
