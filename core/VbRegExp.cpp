// Placeholder until the PCRE2 implementation lands.
#include "core/VbRegExp.h"

struct VbRegExp::Impl {
    QString pattern;
    bool ignoreCase = false;
    bool global = false;
};

VbRegExp::VbRegExp() : d(std::make_unique<Impl>()) {}
VbRegExp::VbRegExp(const QString& pattern, bool ignoreCase, bool global) : VbRegExp()
{
    d->pattern = pattern;
    d->ignoreCase = ignoreCase;
    d->global = global;
}
VbRegExp::VbRegExp(const VbRegExp& other) : d(std::make_unique<Impl>(*other.d)) {}
VbRegExp& VbRegExp::operator=(const VbRegExp& other)
{
    *d = *other.d;
    return *this;
}
VbRegExp::VbRegExp(VbRegExp&&) noexcept = default;
VbRegExp& VbRegExp::operator=(VbRegExp&&) noexcept = default;
VbRegExp::~VbRegExp() = default;
void VbRegExp::setPattern(const QString& pattern) { d->pattern = pattern; }
const QString& VbRegExp::Pattern() const { return d->pattern; }
void VbRegExp::setIgnoreCase(bool v) { d->ignoreCase = v; }
bool VbRegExp::IgnoreCase() const { return d->ignoreCase; }
void VbRegExp::setGlobal(bool v) { d->global = v; }
bool VbRegExp::Global() const { return d->global; }
bool VbRegExp::isValid() { return false; }
QString VbRegExp::errorMessage() { return {}; }
bool VbRegExp::Test(const QString&) { return false; }
QList<VbMatch> VbRegExp::Execute(const QString&) { return {}; }
QString VbRegExp::Replace(const QString& s, const QString&) { return s; }
bool VbRegExp::hitLimit() const { return false; }
QString VbRegExp::escape(const QString& t) { return t; }
