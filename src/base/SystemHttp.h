#pragma once

#include "base/Http.h"

namespace qb7
{

/** The real web. Certificates are checked, and so is the address of every redirect (see isTrustedAddress()). */
class SystemHttp : public Http
{
public:
    SystemHttp();
    ~SystemHttp() override;

    [[nodiscard]] HttpResponse fetch (const HttpRequest&, std::stop_token) override;

private:
    JUCE_DECLARE_NON_COPYABLE (SystemHttp)
};

} // namespace qb7
