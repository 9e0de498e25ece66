/*
 * Grows owned storage by doubling from at least 64 bytes until the write fits, refusing fixed
 * buffers and sizes whose doubling could overflow.
 */
#include "protocol/binary_writer.h"

#include <limits>

namespace Common {

bool FastBinaryWriter::Grow(std::size_t size) {
    if (!m_canGrow || size > std::numeric_limits<std::size_t>::max() / 2 - m_position) return false;
    std::size_t capacity = m_capacity < 64 ? 64 : m_capacity;
    while (capacity - m_position < size) capacity *= 2;
    m_owned.resize(capacity);
    m_data = m_owned.data();
    m_capacity = capacity;
    return true;
}

}  // namespace Common
