/*
 * Computes MD5 digests of files, byte arrays and texts. A single file is read piece by piece into
 * Qt's hash, optionally only up to a byte limit, while a list of files is hashed eight at a time
 * with AVX2 where the processor has it, else one after another. The eight-lane path keeps each
 * file's progress in a lane and its hash state in one column of a shared table; lanes advance
 * together by whole 64-byte blocks, and a scalar routine does the last bytes, the padding and a
 * lone remaining stream. A file that cannot be opened or read gives an empty array, never a
 * digest.
 */
#include "AuxHash.h"

#include "AuxFile.h"

#include <QCryptographicHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace {

// A regular file open for reading, closed with its holder. Only regular files are hashed: a link
// to a device or a fifo would be read without end or block. The open does not wait on a fifo
// without a writer, and the descriptor is checked before anything is read. Plain system calls:
// a QFile asked the system about the file on every read.
class RegularFile {
public:
    // Opens the file and keeps the descriptor only for a regular file; in every other case fd ends
    // as -1, so callers need just one test, isOpen().
    explicit RegularFile(const QString &path) {
        QByteArray spill;
        // spill has to live until open returns, since the pointer may lead into it. O_CLOEXEC
        // keeps the descriptor out of programs started meanwhile, and O_NOCTTY keeps a terminal at
        // the path from becoming the controlling one.
        fd = ::open(sysPath(path, 0, spill), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return;
        struct stat st;
        // The check is made on the descriptor and not on the path, so it concerns the very file
        // that is read later, even when the path is replaced in between.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            fileSize = st.st_size;
            return;
        }
        ::close(fd);
        // Reset so that the destructor does not close the number a second time; by then it could
        // belong to another open file.
        fd = -1;
    }
    ~RegularFile() {
        if (fd >= 0) ::close(fd);
    }
    // A copy would hold the same descriptor and close it twice, so lanes pass the holder on
    // through a unique_ptr.
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool isOpen() const { return fd >= 0; }
    // The size when opened (0 for files that report none, e.g. under /proc).
    qint64 size() const { return fileSize; }
    // Up to n bytes; 0 at the end, -1 on an error.
    qint64 read(char *buf, qint64 n) {
        // A signal can interrupt a read before any byte has arrived; that is no error, so the read
        // is repeated. Fewer than n bytes may come back before the end of the file, so callers go
        // on until they get 0.
        for (;;) {
            const ssize_t got = ::read(fd, buf, size_t(n));
            if (got < 0 && errno == EINTR) continue;
            return qint64(got);
        }
    }

private:
    int fd = -1;
    qint64 fileSize = 0;
};

} // namespace

namespace AuxFile {

// Hashes the first limit bytes of a file, or all of it for a negative limit. An empty result means
// failure, while an empty file or a limit of 0 still gives the 16-byte digest of no data. A file
// shorter than the limit is hashed to its end without an error.
QByteArray md5(const QString &path, qint64 limit) {
    if (path.isEmpty()) return QByteArray();
    RegularFile file(path);
    if (!file.isOpen()) return QByteArray();

    // How many bytes to hash at most; negative means up to the end of the file.
    qint64 remaining = limit;
    // Any negative limit becomes -1, which the loop never counts down, so only the end of the file
    // or an error stops it.
    if (limit < 0) remaining = -1;

    // One buffer for the whole call: the file's size when it is small, else one piece.
    // Files that report no size (e.g. under /proc) still get read until their end.
    qint64 wanted = file.size();
    // The smaller of size and limit sets the buffer: 1000 bytes with a limit of 300 give a buffer
    // of 300 and one read, while a limit of 5000 gives 1000. With no reported size, the limit
    // alone decides.
    if (remaining >= 0 && (wanted <= 0 || remaining < wanted)) wanted = remaining;
    // With nothing known about the length, 64 KiB are used. Only a limit of 0 leaves the size at
    // 0, and then the loop is not entered at all.
    qint64 bufSize = wanted > 0 ? qMin(wanted, kMd5Piece) : (remaining == 0 ? 0 : qint64(64 * 1024));
    QByteArray buffer(static_cast<qsizetype>(bufSize), Qt::Uninitialized);

    QCryptographicHash hash(QCryptographicHash::Md5);
    while (remaining != 0 && bufSize > 0) {
        // The size seen at opening only shapes the buffer and does not end the loop: a file that
        // has grown since is read on to its new end or to the limit.
        qint64 want = remaining < 0 ? bufSize : qMin(remaining, bufSize);
        qint64 got = file.read(buffer.data(), want);
        if (got < 0) return QByteArray(); // a read error must not pass as a digest
        if (got == 0) break;
        hash.addData(QByteArrayView(buffer.constData(), static_cast<qsizetype>(got)));
        if (remaining > 0) remaining -= got;
    }
    return hash.result();
}

} // namespace AuxFile

namespace {

// Multi-file MD5: a scalar block function for tails and single files, and an eight-lane
// AVX2 one for many files at once. Both take the state as four words per stream.
constexpr quint32 kMd5Init[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// s must lie between 1 and 31, because a shift by 32 bits is undefined; the steps below use 4 to
// 23.
inline quint32 rol32(quint32 x, int s) {
    return (x << s) | (x >> (32 - s));
}

// Puts the word together byte by byte, lowest first, so the result does not depend on the
// machine's byte order or on alignment: 01 23 45 67 gives 0x67452301.
inline quint32 load32(const unsigned char *p) {
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// One step: a = b + ((a + f(b, c, d) + word + k) <<< r). The four round functions in forms that
// take few instructions.
#define TAVO_MD5_F(x, y, z) ((((y) ^ (z)) & (x)) ^ (z))
// These are bitwise choices without a NOT: F takes y where x has a 1 bit and z elsewhere, G takes
// x where z has a 1 bit and y elsewhere.
#define TAVO_MD5_G(x, y, z) ((((x) ^ (y)) & (z)) ^ (y))
#define TAVO_MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define TAVO_MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// Reads the message words from an array that must be called x where the macro is used. Only the
// first of the four state variables is changed.
#define TAVO_MD5_STEP(f, a, b, c, d, w, k, r) a = b + rol32(a + f(b, c, d) + x[w] + k, r)

// Written out step by step (message word, constant and rotation of each of the 64 steps): a loop
// over a table of them with a branch per round ran at about half the speed.
void md5BlocksScalar(quint32 s[4], const unsigned char *p, qsizetype nBlocks) {
    // Advances the state s by nBlocks whole blocks of 64 bytes; with 0 blocks it stays as it is.
    // Padding is not done here but in md5Finish, so a stream may be fed in as many calls as
    // needed.
    for (; nBlocks > 0; --nBlocks, p += 64) {
        quint32 x[16];
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        // Copied rather than read through a cast pointer, since p may have any alignment, for
        // instance after md5Finish has moved it on.
        std::memcpy(x, p, sizeof x);
#else
        for (int i = 0; i < 16; ++i)
            x[i] = load32(p + 4 * i);
#endif
        quint32 a = s[0], b = s[1], c = s[2], d = s[3];
        // The four variables trade places from step to step (a, d, c, b is the order of writing)
        // instead of having their values moved. Each step needs the result of the one before, so
        // the order is fixed. In this round the message words come in sequence, 0 to 15.
        TAVO_MD5_STEP(TAVO_MD5_F, a, b, c, d, 0, 0xd76aa478u, 7);
        TAVO_MD5_STEP(TAVO_MD5_F, d, a, b, c, 1, 0xe8c7b756u, 12);
        TAVO_MD5_STEP(TAVO_MD5_F, c, d, a, b, 2, 0x242070dbu, 17);
        TAVO_MD5_STEP(TAVO_MD5_F, b, c, d, a, 3, 0xc1bdceeeu, 22);
        TAVO_MD5_STEP(TAVO_MD5_F, a, b, c, d, 4, 0xf57c0fafu, 7);
        TAVO_MD5_STEP(TAVO_MD5_F, d, a, b, c, 5, 0x4787c62au, 12);
        TAVO_MD5_STEP(TAVO_MD5_F, c, d, a, b, 6, 0xa8304613u, 17);
        TAVO_MD5_STEP(TAVO_MD5_F, b, c, d, a, 7, 0xfd469501u, 22);
        TAVO_MD5_STEP(TAVO_MD5_F, a, b, c, d, 8, 0x698098d8u, 7);
        TAVO_MD5_STEP(TAVO_MD5_F, d, a, b, c, 9, 0x8b44f7afu, 12);
        TAVO_MD5_STEP(TAVO_MD5_F, c, d, a, b, 10, 0xffff5bb1u, 17);
        TAVO_MD5_STEP(TAVO_MD5_F, b, c, d, a, 11, 0x895cd7beu, 22);
        TAVO_MD5_STEP(TAVO_MD5_F, a, b, c, d, 12, 0x6b901122u, 7);
        TAVO_MD5_STEP(TAVO_MD5_F, d, a, b, c, 13, 0xfd987193u, 12);
        TAVO_MD5_STEP(TAVO_MD5_F, c, d, a, b, 14, 0xa679438eu, 17);
        TAVO_MD5_STEP(TAVO_MD5_F, b, c, d, a, 15, 0x49b40821u, 22);
        // Second round: the word index starts at 1 and grows by 5 modulo 16, giving 1, 6, 11, 0
        // and so on.
        TAVO_MD5_STEP(TAVO_MD5_G, a, b, c, d, 1, 0xf61e2562u, 5);
        TAVO_MD5_STEP(TAVO_MD5_G, d, a, b, c, 6, 0xc040b340u, 9);
        TAVO_MD5_STEP(TAVO_MD5_G, c, d, a, b, 11, 0x265e5a51u, 14);
        TAVO_MD5_STEP(TAVO_MD5_G, b, c, d, a, 0, 0xe9b6c7aau, 20);
        TAVO_MD5_STEP(TAVO_MD5_G, a, b, c, d, 5, 0xd62f105du, 5);
        TAVO_MD5_STEP(TAVO_MD5_G, d, a, b, c, 10, 0x02441453u, 9);
        TAVO_MD5_STEP(TAVO_MD5_G, c, d, a, b, 15, 0xd8a1e681u, 14);
        TAVO_MD5_STEP(TAVO_MD5_G, b, c, d, a, 4, 0xe7d3fbc8u, 20);
        TAVO_MD5_STEP(TAVO_MD5_G, a, b, c, d, 9, 0x21e1cde6u, 5);
        TAVO_MD5_STEP(TAVO_MD5_G, d, a, b, c, 14, 0xc33707d6u, 9);
        TAVO_MD5_STEP(TAVO_MD5_G, c, d, a, b, 3, 0xf4d50d87u, 14);
        TAVO_MD5_STEP(TAVO_MD5_G, b, c, d, a, 8, 0x455a14edu, 20);
        TAVO_MD5_STEP(TAVO_MD5_G, a, b, c, d, 13, 0xa9e3e905u, 5);
        TAVO_MD5_STEP(TAVO_MD5_G, d, a, b, c, 2, 0xfcefa3f8u, 9);
        TAVO_MD5_STEP(TAVO_MD5_G, c, d, a, b, 7, 0x676f02d9u, 14);
        TAVO_MD5_STEP(TAVO_MD5_G, b, c, d, a, 12, 0x8d2a4c8au, 20);
        // Third round: the word index starts at 5 and grows by 3 modulo 16, giving 5, 8, 11, 14, 1
        // and so on.
        TAVO_MD5_STEP(TAVO_MD5_H, a, b, c, d, 5, 0xfffa3942u, 4);
        TAVO_MD5_STEP(TAVO_MD5_H, d, a, b, c, 8, 0x8771f681u, 11);
        TAVO_MD5_STEP(TAVO_MD5_H, c, d, a, b, 11, 0x6d9d6122u, 16);
        TAVO_MD5_STEP(TAVO_MD5_H, b, c, d, a, 14, 0xfde5380cu, 23);
        TAVO_MD5_STEP(TAVO_MD5_H, a, b, c, d, 1, 0xa4beea44u, 4);
        TAVO_MD5_STEP(TAVO_MD5_H, d, a, b, c, 4, 0x4bdecfa9u, 11);
        TAVO_MD5_STEP(TAVO_MD5_H, c, d, a, b, 7, 0xf6bb4b60u, 16);
        TAVO_MD5_STEP(TAVO_MD5_H, b, c, d, a, 10, 0xbebfbc70u, 23);
        TAVO_MD5_STEP(TAVO_MD5_H, a, b, c, d, 13, 0x289b7ec6u, 4);
        TAVO_MD5_STEP(TAVO_MD5_H, d, a, b, c, 0, 0xeaa127fau, 11);
        TAVO_MD5_STEP(TAVO_MD5_H, c, d, a, b, 3, 0xd4ef3085u, 16);
        TAVO_MD5_STEP(TAVO_MD5_H, b, c, d, a, 6, 0x04881d05u, 23);
        TAVO_MD5_STEP(TAVO_MD5_H, a, b, c, d, 9, 0xd9d4d039u, 4);
        TAVO_MD5_STEP(TAVO_MD5_H, d, a, b, c, 12, 0xe6db99e5u, 11);
        TAVO_MD5_STEP(TAVO_MD5_H, c, d, a, b, 15, 0x1fa27cf8u, 16);
        TAVO_MD5_STEP(TAVO_MD5_H, b, c, d, a, 2, 0xc4ac5665u, 23);
        // Fourth round: the word index starts at 0 and grows by 7 modulo 16, giving 0, 7, 14, 5
        // and so on.
        TAVO_MD5_STEP(TAVO_MD5_I, a, b, c, d, 0, 0xf4292244u, 6);
        TAVO_MD5_STEP(TAVO_MD5_I, d, a, b, c, 7, 0x432aff97u, 10);
        TAVO_MD5_STEP(TAVO_MD5_I, c, d, a, b, 14, 0xab9423a7u, 15);
        TAVO_MD5_STEP(TAVO_MD5_I, b, c, d, a, 5, 0xfc93a039u, 21);
        TAVO_MD5_STEP(TAVO_MD5_I, a, b, c, d, 12, 0x655b59c3u, 6);
        TAVO_MD5_STEP(TAVO_MD5_I, d, a, b, c, 3, 0x8f0ccc92u, 10);
        TAVO_MD5_STEP(TAVO_MD5_I, c, d, a, b, 10, 0xffeff47du, 15);
        TAVO_MD5_STEP(TAVO_MD5_I, b, c, d, a, 1, 0x85845dd1u, 21);
        TAVO_MD5_STEP(TAVO_MD5_I, a, b, c, d, 8, 0x6fa87e4fu, 6);
        TAVO_MD5_STEP(TAVO_MD5_I, d, a, b, c, 15, 0xfe2ce6e0u, 10);
        TAVO_MD5_STEP(TAVO_MD5_I, c, d, a, b, 6, 0xa3014314u, 15);
        TAVO_MD5_STEP(TAVO_MD5_I, b, c, d, a, 13, 0x4e0811a1u, 21);
        TAVO_MD5_STEP(TAVO_MD5_I, a, b, c, d, 4, 0xf7537e82u, 6);
        TAVO_MD5_STEP(TAVO_MD5_I, d, a, b, c, 11, 0xbd3af235u, 10);
        TAVO_MD5_STEP(TAVO_MD5_I, c, d, a, b, 2, 0x2ad7d2bbu, 15);
        TAVO_MD5_STEP(TAVO_MD5_I, b, c, d, a, 9, 0xeb86d391u, 21);
        // s still holds the state from before this block; adding it, modulo 2^32, chains the
        // blocks together.
        s[0] += a;
        s[1] += b;
        s[2] += c;
        s[3] += d;
    }
}

#undef TAVO_MD5_STEP
#undef TAVO_MD5_I
#undef TAVO_MD5_H
#undef TAVO_MD5_G
#undef TAVO_MD5_F

// Hashes the last bytes (fewer than 64 or more) and the padding; `total` is the stream length.
QByteArray md5Finish(quint32 s[4], const unsigned char *rest, qsizetype n, quint64 total) {
    // s must already cover everything before rest, and it is changed here. total counts the whole
    // stream, those earlier bytes and rest together, because the padding stores the full length.
    const qsizetype whole = n / 64;
    md5BlocksScalar(s, rest, whole);
    rest += whole * 64;
    n -= whole * 64;
    unsigned char tail[128] = {};
    std::memcpy(tail, rest, size_t(n));
    tail[n] = 0x80;
    // The byte 0x80 and the 8 length bytes must fit behind the data. With 55 bytes left, 55 + 1 +
    // 8 fills exactly 64; with 56 it would take 65, so a second block is added. The zeros between
    // come from the cleared array.
    const qsizetype tailLen = n < 56 ? 64 : 128;
    // The length is stored in bits, lowest byte first, in the last 8 bytes of the final block.
    const quint64 bits = total * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailLen - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    md5BlocksScalar(s, tail, tailLen / 64);
    QByteArray out(16, Qt::Uninitialized);
    // The digest holds each state word lowest byte first, whatever the machine's byte order: a
    // word 0x67452301 is written as 01 23 45 67.
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k)
            out[4 * w + k] = char(s[w] >> (8 * k));
    return out;
}

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
// Eight streams at once; st[w][lane] holds state word w of each lane.
__attribute__((target("avx2"))) void md5x8Blocks(quint32 st[4][8], const unsigned char *const p[8],
                                                 qsizetype nBlocks) {
    // Each vector holds one state word of all eight streams, so a single instruction does the same
    // step for each of them. Every p[lane] must have nBlocks * 64 readable bytes, idle lanes
    // included; unaligned loads allow any address. The function needs AVX2 at run time, so
    // haveX8() has to be asked first.
    __m256i A = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(st[0]));
    __m256i B = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(st[1]));
    __m256i C = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(st[2]));
    __m256i D = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(st[3]));
    const __m256i ones = _mm256_set1_epi32(-1);
    for (qsizetype blk = 0; blk < nBlocks; ++blk) {
        const qsizetype off = blk * 64;
        __m256i X[16];
        // A block is 64 bytes and a vector 32, so each block is loaded and transposed in two
        // halves: h = 0 gives words 0 to 7, h = 1 words 8 to 15.
        for (int h = 0; h < 2; ++h) {
            __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p[0] + off + 32 * h));
            __m256i r1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p[1] + off + 32 * h));
            __m256i r2 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p[2] + off + 32 * h));
            __m256i r3 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p[3] + off + 32 * h));
            __m256i r4 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p[4] + off + 32 * h));
            __m256i r5 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p[5] + off + 32 * h));
            __m256i r6 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p[6] + off + 32 * h));
            __m256i r7 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p[7] + off + 32 * h));
            // 8x8 transpose of 32-bit words: X[8h + w] holds word w of every lane.
            __m256i t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpackhi_epi32(r0, r1);
            // The unpack instructions work within each 128-bit half. After the 32-bit step t0 has
            // words 0 and 1 of lanes 0 and 1 in its low half and words 4 and 5 in its high half;
            // after the 64-bit step u0 has word 0 of lanes 0 to 3 low and word 4 high.
            __m256i t2 = _mm256_unpacklo_epi32(r2, r3), t3 = _mm256_unpackhi_epi32(r2, r3);
            __m256i t4 = _mm256_unpacklo_epi32(r4, r5), t5 = _mm256_unpackhi_epi32(r4, r5);
            __m256i t6 = _mm256_unpacklo_epi32(r6, r7), t7 = _mm256_unpackhi_epi32(r6, r7);
            __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
            __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
            __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
            __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
            // 0x20 joins the low halves of both operands and 0x31 the high ones: u0 and u4 thus
            // give word 0 of lanes 0 to 7 here, and word 4 four lines further down.
            X[8 * h + 0] = _mm256_permute2x128_si256(u0, u4, 0x20);
            X[8 * h + 1] = _mm256_permute2x128_si256(u1, u5, 0x20);
            X[8 * h + 2] = _mm256_permute2x128_si256(u2, u6, 0x20);
            X[8 * h + 3] = _mm256_permute2x128_si256(u3, u7, 0x20);
            X[8 * h + 4] = _mm256_permute2x128_si256(u0, u4, 0x31);
            X[8 * h + 5] = _mm256_permute2x128_si256(u1, u5, 0x31);
            X[8 * h + 6] = _mm256_permute2x128_si256(u2, u6, 0x31);
            X[8 * h + 7] = _mm256_permute2x128_si256(u3, u7, 0x31);
        }
        // The state before the block is kept, as it is added back after the 64 steps.
        const __m256i AA = A, BB = B, CC = C, DD = D;
        // clang-format off
#define V_F(x, y, z) _mm256_xor_si256(_mm256_and_si256(_mm256_xor_si256(y, z), x), z)
#define V_G(x, y, z) _mm256_xor_si256(_mm256_and_si256(_mm256_xor_si256(x, y), z), y)
#define V_H(x, y, z) _mm256_xor_si256(_mm256_xor_si256(x, y), z)
// The complement of z is made by XOR with all one bits, as AVX2 has no NOT instruction.
#define V_I(x, y, z) _mm256_xor_si256(y, _mm256_or_si256(x, _mm256_xor_si256(z, ones)))
// The same step as in the scalar function, on the array X: w takes the sum, is rotated by two
// shifts joined with OR, and then gets x added. Word order, constants and rotations must match
// md5BlocksScalar, because one file's stream can pass through both functions.
#define V_STEP(f, w, x, y, z, i, k, s)                                                   \
    w = _mm256_add_epi32(w, _mm256_add_epi32(f(x, y, z),                                 \
                                             _mm256_add_epi32(X[i], _mm256_set1_epi32(int(k))))); \
    w = _mm256_add_epi32(_mm256_or_si256(_mm256_slli_epi32(w, s), _mm256_srli_epi32(w, 32 - s)), x)
        V_STEP(V_F, A, B, C, D, 0, 0xd76aa478, 7);   V_STEP(V_F, D, A, B, C, 1, 0xe8c7b756, 12);
        V_STEP(V_F, C, D, A, B, 2, 0x242070db, 17);  V_STEP(V_F, B, C, D, A, 3, 0xc1bdceee, 22);
        V_STEP(V_F, A, B, C, D, 4, 0xf57c0faf, 7);   V_STEP(V_F, D, A, B, C, 5, 0x4787c62a, 12);
        V_STEP(V_F, C, D, A, B, 6, 0xa8304613, 17);  V_STEP(V_F, B, C, D, A, 7, 0xfd469501, 22);
        V_STEP(V_F, A, B, C, D, 8, 0x698098d8, 7);   V_STEP(V_F, D, A, B, C, 9, 0x8b44f7af, 12);
        V_STEP(V_F, C, D, A, B, 10, 0xffff5bb1, 17); V_STEP(V_F, B, C, D, A, 11, 0x895cd7be, 22);
        V_STEP(V_F, A, B, C, D, 12, 0x6b901122, 7);  V_STEP(V_F, D, A, B, C, 13, 0xfd987193, 12);
        V_STEP(V_F, C, D, A, B, 14, 0xa679438e, 17); V_STEP(V_F, B, C, D, A, 15, 0x49b40821, 22);
        V_STEP(V_G, A, B, C, D, 1, 0xf61e2562, 5);   V_STEP(V_G, D, A, B, C, 6, 0xc040b340, 9);
        V_STEP(V_G, C, D, A, B, 11, 0x265e5a51, 14); V_STEP(V_G, B, C, D, A, 0, 0xe9b6c7aa, 20);
        V_STEP(V_G, A, B, C, D, 5, 0xd62f105d, 5);   V_STEP(V_G, D, A, B, C, 10, 0x02441453, 9);
        V_STEP(V_G, C, D, A, B, 15, 0xd8a1e681, 14); V_STEP(V_G, B, C, D, A, 4, 0xe7d3fbc8, 20);
        V_STEP(V_G, A, B, C, D, 9, 0x21e1cde6, 5);   V_STEP(V_G, D, A, B, C, 14, 0xc33707d6, 9);
        V_STEP(V_G, C, D, A, B, 3, 0xf4d50d87, 14);  V_STEP(V_G, B, C, D, A, 8, 0x455a14ed, 20);
        V_STEP(V_G, A, B, C, D, 13, 0xa9e3e905, 5);  V_STEP(V_G, D, A, B, C, 2, 0xfcefa3f8, 9);
        V_STEP(V_G, C, D, A, B, 7, 0x676f02d9, 14);  V_STEP(V_G, B, C, D, A, 12, 0x8d2a4c8a, 20);
        V_STEP(V_H, A, B, C, D, 5, 0xfffa3942, 4);   V_STEP(V_H, D, A, B, C, 8, 0x8771f681, 11);
        V_STEP(V_H, C, D, A, B, 11, 0x6d9d6122, 16); V_STEP(V_H, B, C, D, A, 14, 0xfde5380c, 23);
        V_STEP(V_H, A, B, C, D, 1, 0xa4beea44, 4);   V_STEP(V_H, D, A, B, C, 4, 0x4bdecfa9, 11);
        V_STEP(V_H, C, D, A, B, 7, 0xf6bb4b60, 16);  V_STEP(V_H, B, C, D, A, 10, 0xbebfbc70, 23);
        V_STEP(V_H, A, B, C, D, 13, 0x289b7ec6, 4);  V_STEP(V_H, D, A, B, C, 0, 0xeaa127fa, 11);
        V_STEP(V_H, C, D, A, B, 3, 0xd4ef3085, 16);  V_STEP(V_H, B, C, D, A, 6, 0x04881d05, 23);
        V_STEP(V_H, A, B, C, D, 9, 0xd9d4d039, 4);   V_STEP(V_H, D, A, B, C, 12, 0xe6db99e5, 11);
        V_STEP(V_H, C, D, A, B, 15, 0x1fa27cf8, 16); V_STEP(V_H, B, C, D, A, 2, 0xc4ac5665, 23);
        V_STEP(V_I, A, B, C, D, 0, 0xf4292244, 6);   V_STEP(V_I, D, A, B, C, 7, 0x432aff97, 10);
        V_STEP(V_I, C, D, A, B, 14, 0xab9423a7, 15); V_STEP(V_I, B, C, D, A, 5, 0xfc93a039, 21);
        V_STEP(V_I, A, B, C, D, 12, 0x655b59c3, 6);  V_STEP(V_I, D, A, B, C, 3, 0x8f0ccc92, 10);
        V_STEP(V_I, C, D, A, B, 10, 0xffeff47d, 15); V_STEP(V_I, B, C, D, A, 1, 0x85845dd1, 21);
        V_STEP(V_I, A, B, C, D, 8, 0x6fa87e4f, 6);   V_STEP(V_I, D, A, B, C, 15, 0xfe2ce6e0, 10);
        V_STEP(V_I, C, D, A, B, 6, 0xa3014314, 15);  V_STEP(V_I, B, C, D, A, 13, 0x4e0811a1, 21);
        V_STEP(V_I, A, B, C, D, 4, 0xf7537e82, 6);   V_STEP(V_I, D, A, B, C, 11, 0xbd3af235, 10);
        V_STEP(V_I, C, D, A, B, 2, 0x2ad7d2bb, 15);  V_STEP(V_I, B, C, D, A, 9, 0xeb86d391, 21);
#undef V_F
#undef V_G
#undef V_H
#undef V_I
#undef V_STEP
        // clang-format on
        A = _mm256_add_epi32(A, AA);
        B = _mm256_add_epi32(B, BB);
        C = _mm256_add_epi32(C, CC);
        D = _mm256_add_epi32(D, DD);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(st[0]), A);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(st[1]), B);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(st[2]), C);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(st[3]), D);
}

// The processor is asked once per process; later calls only read the stored answer.
bool haveX8() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#else
// Without the x86 code the answer is false, which makes md5Files hash one file after another; the
// empty function below only lets the shared code compile.
bool haveX8() {
    return false;
}
void md5x8Blocks(quint32[4][8], const unsigned char *const[8], qsizetype) {}
#endif

// One stream of the multi-file hash: its file, read buffer and progress.
struct Md5Lane {
    // A multiple of 64, so a full buffer consists of whole blocks: 65536 / 64 = 1024.
    static constexpr qsizetype BUF = 64 * 1024;
    int index = -1; // into the path list; -1: idle
    std::unique_ptr<RegularFile> file;
    char *buf = nullptr;
    // The bytes from pos up to len have been read but not hashed yet; total counts only those
    // already hashed by the block functions.
    qsizetype pos = 0, len = 0;
    quint64 total = 0;
    // A read error sets eof as well as failed: blocks already in the buffer may still be hashed,
    // but the lane then ends without a digest.
    bool eof = false;
    bool failed = false;

    // Makes at least one whole block available unless the file has ended.
    void fill() {
        // After the end of the file this returns at once, so fewer than 64 bytes left after a call
        // tells the caller that only the tail remains.
        if (len - pos >= 64 || eof) return;
        // At most 63 unhashed bytes move to the front, which frees the rest of the buffer for
        // reading.
        std::memmove(buf, buf + pos, size_t(len - pos));
        len -= pos;
        pos = 0;
        while (len < BUF && !eof) {
            const qint64 got = file->read(buf + len, BUF - len);
            if (got < 0) failed = true;
            if (got <= 0) {
                eof = true;
                break;
            }
            len += qsizetype(got);
            // Stops early once only whole blocks are held. After a short read of 100 bytes it
            // reads on, because 36 bytes of a block are over; if 28 more arrive, it stops at 128.
            // A file whose size is a multiple of 64 may thus show its end only at the next call.
            if (len - pos >= 64 && len % 64 == 0) break;
        }
    }
};

} // namespace

namespace AuxFile {

// Returns one digest per path, in the order of paths; an entry stays empty when its file failed or
// was not finished before stop was set. finishedUpTo gets the number of leading entries that are
// done, failed ones included, and runs in the calling thread in the midst of the work. It must not
// start another eight-lane call there, since both would use the same thread's buffers.
QList<QByteArray> md5Files(const QStringList &paths, const std::atomic<bool> *stop,
                           const std::function<void(int, const QList<QByteArray> &)> &finishedUpTo) {
    const int n = int(paths.size());
    QList<QByteArray> out(n);
    if (!haveX8() || n < 2) {
        for (int i = 0; i < n; ++i) {
            // Here stop is looked at only between files, so a file once begun is hashed to its
            // end.
            if (stop && stop->load()) break;
            out[i] = md5(paths[i], -1);
            if (finishedUpTo) finishedUpTo(i + 1, out);
        }
        return out;
    }
    // Files end out of order; the leading run of finished ones is told as it grows.
    std::vector<char> finished(size_t(n), 0);
    int leading = 0;
    auto finish = [&](int i) {
        finished[size_t(i)] = 1;
        // A file finished ahead of an earlier one is only marked. If files 2 and 1 end before file
        // 0, nothing is told until 0 ends, and then a single call reports 3.
        if (i != leading) return;
        while (leading < n && finished[size_t(leading)])
            ++leading;
        if (finishedUpTo) finishedUpTo(leading, out);
    };
    constexpr int L = 8;
    Md5Lane lanes[L];
    // The lanes' read buffers are kept per thread: fresh ones on every call would cost a new
    // mapping and its page faults each time.
    thread_local std::vector<char> buffers(size_t(L) * size_t(Md5Lane::BUF));
    for (int k = 0; k < L; ++k)
        lanes[k].buf = buffers.data() + k * Md5Lane::BUF;
    quint32 st[4][L];
    int next = 0;
    // Gives lane k the next path that can be opened, or leaves it idle when none remain. Paths
    // that are empty or cannot be opened are finished on the spot with an empty result; otherwise
    // the leading count would stall at them for good.
    auto start = [&](int k) {
        Md5Lane &l = lanes[k];
        // The old file is closed before the next one is opened, so a lane never holds two
        // descriptors.
        l.file.reset();
        l.index = -1;
        while (next < n) {
            const int i = next++;
            if (paths[i].isEmpty()) {
                finish(i);
                continue;
            }
            auto f = std::make_unique<RegularFile>(paths[i]);
            if (!f->isOpen()) {
                finish(i);
                continue;
            }
            l.file = std::move(f);
            l.index = i;
            l.pos = l.len = 0;
            l.total = 0;
            l.eof = l.failed = false;
            // Only this lane's column is set back; the other lanes are in the middle of their own
            // files.
            for (int w = 0; w < 4; ++w)
                st[w][k] = kMd5Init[w];
            return;
        }
    };
    for (int k = 0; k < L; ++k)
        start(k);
    // Idle lanes hash zeros that nobody reads.
    alignas(32) static const char zeros[Md5Lane::BUF] = {};
    for (;;) {
        // Asked once per round, that is after at most one buffer of data per lane. Files still in
        // a lane keep an empty entry, and their descriptors are closed with the lanes.
        if (stop && stop->load()) break;
        int active = 0, last = -1;
        // All lanes advance by the same number of blocks, the smallest that any active lane has
        // ready. With 1024, 1024 and 3 blocks, this round does 3; the other lanes keep 1021 each
        // and need no read in the next round.
        qsizetype blocks = Md5Lane::BUF / 64;
        for (int k = 0; k < L; ++k) {
            Md5Lane &l = lanes[k];
            // A loop, since the file just taken may itself be shorter than one block: several
            // small files can be finished in the same lane before it has a block to offer or runs
            // out of paths.
            while (l.index >= 0) {
                l.fill();
                if (l.len - l.pos >= 64) break;
                // The file has ended: its last bytes and the padding, then the next file.
                if (!l.failed) {
                    // A lane's state is a column of st, while the scalar functions want four words
                    // in a row, so it is copied out. It need not go back, as start() sets the
                    // column anew.
                    quint32 s[4] = {st[0][k], st[1][k], st[2][k], st[3][k]};
                    out[l.index] = md5Finish(s, reinterpret_cast<const unsigned char *>(l.buf) + l.pos,
                                             l.len - l.pos, l.total + quint64(l.len - l.pos));
                }
                finish(l.index);
                start(k);
            }
            if (l.index < 0) continue;
            ++active;
            last = k;
            blocks = qMin(blocks, (l.len - l.pos) / 64);
        }
        // After the loop above, no active lane means that every path has been handed out and
        // finished.
        if (active == 0) break;
        if (active == 1) {
            // One stream left: the scalar function is faster than eight lanes for one.
            Md5Lane &l = lanes[last];
            const qsizetype nb = (l.len - l.pos) / 64;
            quint32 s[4] = {st[0][last], st[1][last], st[2][last], st[3][last]};
            md5BlocksScalar(s, reinterpret_cast<const unsigned char *>(l.buf) + l.pos, nb);
            // Written back to the column, because the next round or the final padding takes the
            // state from st.
            for (int w = 0; w < 4; ++w)
                st[w][last] = s[w];
            l.pos += nb * 64;
            l.total += quint64(nb) * 64;
            continue;
        }
        // blocks never exceeds one buffer, so the zeros, which are just as long, suffice for an
        // idle lane.
        const unsigned char *p[L];
        for (int k = 0; k < L; ++k)
            p[k] = reinterpret_cast<const unsigned char *>(lanes[k].index >= 0 ? lanes[k].buf + lanes[k].pos
                                                                               : zeros);
        md5x8Blocks(st, p, blocks);
        // An idle lane's column is changed by the call too, but its counters stay untouched and
        // its state is never turned into a digest.
        for (int k = 0; k < L; ++k) {
            if (lanes[k].index < 0) continue;
            lanes[k].pos += blocks * 64;
            lanes[k].total += quint64(blocks) * 64;
        }
    }
    return out;
}

} // namespace AuxFile

QByteArray md5OfBytes(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// The text is turned into the local 8-bit encoding first, so the digest is that of those bytes and
// not of the UTF-16 units QString holds.
QByteArray md5OfString(const QString &text) {
    return md5OfBytes(text.toLocal8Bit());
}

// Two lower-case digits per byte, so a 16-byte digest gives 32 characters; the empty result of a
// failed file hash stays empty.
QByteArray hexOf(const QByteArray &bytes) {
    return bytes.toHex();
}
