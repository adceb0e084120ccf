/*
 * Builds request frames and checks reply frames using byte arithmetic on buffers the caller owns.
 * A request is SOH, LEN, SEQ, CMD, data, 0x05, four checksum characters and ETX. A reply has the
 * same shape, except that 0x04 and six status bytes come between the data and 0x05. EncodeRequest
 * passes RequestSum to PutBcc. FindReply hands each whole candidate frame to CheckReplyBody, which
 * recomputes the sum and compares it with GetBcc's value.
 */
#include "WireFrame.h"

#include <cstring>

namespace WireFrame {

void PutBcc(unsigned char* out, int sum)
{
    // Only the low 16 bits of sum are kept; for example, a sum of 0x87 gives the characters
    // "0087".
    out[0] = static_cast<unsigned char>(((sum >> 12) & 0x0F) + 0x30);
    out[1] = static_cast<unsigned char>(((sum >> 8) & 0x0F) + 0x30);
    out[2] = static_cast<unsigned char>(((sum >> 4) & 0x0F) + 0x30);
    out[3] = static_cast<unsigned char>((sum & 0x0F) + 0x30);
}

int GetBcc(const unsigned char* p)
{
    return (p[0] & 0x0F) * 4096 + (p[1] & 0x0F) * 256 + (p[2] & 0x0F) * 16 + (p[3] & 0x0F);
}

int RequestSum(int seq, int cmd, const char* data, int n)
{
    // Example: seq 0x20, cmd 62, no data gives 0x24 + 0x20 + 0x3E + 0x05 = 0x87.
    int sum = RequestLen(n) + seq + cmd + PST;
    for (int i = 0; i < n; ++i)
        sum += static_cast<unsigned char>(data[i]);
    return sum;
}

int EncodeRequest(unsigned char* out, int seq, int cmd, const char* data, int n)
{
    out[0] = SOH;
    out[1] = static_cast<unsigned char>(RequestLen(n));
    out[2] = static_cast<unsigned char>(seq);
    out[3] = static_cast<unsigned char>(cmd);
    std::memcpy(out + 4, data, n);
    out[4 + n] = PST;
    PutBcc(out + 5 + n, RequestSum(seq, cmd, data, n));
    out[9 + n] = ETX;
    return n + 10;
}

bool ParseRequest(const unsigned char* frame, int size, Request& out)
{
    if (size < RequestSize(RequestLen(0)) || frame[0] != SOH || RequestSize(frame[1]) != size)
        return false;
    out.seq = frame[2];
    out.cmd = frame[3];
    out.data = frame + 4;
    out.dataLen = size - 10;
    return true;
}

Check CheckReplyBody(int len, const unsigned char* b, int seq, int cmd, Reply& out)
{
    out.seq = b[0];
    if (out.seq != seq)
        return Check::BadSeq;
    out.cmd = b[1];
    if (out.cmd != cmd)
        return Check::BadCmd;
    // Offsets from the body's end are ETX at len-29, checksum at len-33 to len-30, 0x05 at len-34,
    // status at len-40 to len-35 and 0x04 at len-41; a len of 43 gives a 15-byte body with no
    // data.
    if (len < MinReplyLen || b[len - 29] != ETX || b[len - 34] != PST || b[len - 41] != PAD)
        return Check::BadFrame;
    out.bcc = GetBcc(b + len - 33);
    // The sum covers LEN and every body byte up to and including 0x05.
    int sum = len;
    for (int i = 0; i <= len - 34; ++i)
        sum += b[i];
    if (out.bcc != sum)
        return Check::BadChecksum;
    out.data = b + 2;
    out.dataLen = len - MinReplyLen;
    out.status = b + len - 40;
    return Check::Good;
}

Scan FindReply(const unsigned char* in, int size, int seq, int cmd, Reply& out)
{
    bool incomplete = false;
    for (int i = 0; i < size; ++i) {
        if (in[i] != SOH)
            continue;
        // A 0x01 as the last byte has no length byte yet, so the scan stops and reports that more
        // may come.
        if (i + 1 >= size) {
            incomplete = true;
            break;
        }
        const int len = in[i + 1];
        if (len < MinReplyLen)
            continue;
        if (i + ReplySize(len) > size) {
            incomplete = true;
            // An unfinished frame does not end the scan, because a later 0x01 may still start a
            // whole frame.
            continue;
        }
        if (CheckReplyBody(len, in + i + 2, seq, cmd, out) == Check::Good)
            return Scan::Frame;
    }
    return incomplete ? Scan::Incomplete : Scan::None;
}

}  // namespace WireFrame
