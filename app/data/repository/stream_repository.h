#pragma once

#include "server/http_client.h"

namespace lumeno {

// Handed to the home and chat screens; it has no operations of its own.
// Process-wide, created on first use, with its own HTTP client like every
// repository.
class StreamRepository {
public:
    static StreamRepository &instance();

    HttpClient &client() { return m_client; }

private:
    StreamRepository() = default;
    HttpClient m_client;
};

}  // namespace lumeno
