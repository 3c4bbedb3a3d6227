// Feeds arbitrary bytes to the simulated service host's wire parsing: the
// request head, the query and form decoding, the multipart body and the
// printed request line.
#include "FuzzRequire.h"
#include "sim/servicehost/SimMultipart.h"
#include "sim/servicehost/SimRequest.h"
#include "sim/servicehost/SimRequestLine.h"

#include <cstddef>
#include <cstdint>

namespace {

// Every part must lie within the body it was cut from.
void checkParts(const std::optional<QList<SimMultipartPart>> &parts, const QByteArray &body)
{
    if (!parts)
        return;
    qsizetype total = 0;
    for (const SimMultipartPart &part : *parts) {
        require(body.contains(part.data));
        total += part.data.size();
    }
    require(total <= body.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype blank = input.indexOf("\r\n\r\n");
    const QByteArray head = blank < 0 ? input : input.left(blank);
    if (std::optional<SimRequest> request = SimRequest::parseHead(head)) {
        require(request->target.startsWith('/'));
        request->body = blank < 0 ? QByteArray() : input.mid(blank + 4);
        request->methodValue();
        request->formItems();
        request->json();
        checkParts(request->multipart(), request->body);
        SimRequestLine::describe(*request);
    }
    SimRequest::decodePairs(input);
    checkParts(SimMultipart::parse(input, SimMultipart::boundaryOf("multipart/form-data; boundary=b")), input);
    return 0;
}
