#pragma once

#include <QString>
#include <optional>

// The user's secrets (the provider's API key, the account token), one item each in the Secret Service
// through QtKeychain, named "keystore." followed by the secret's name. There is no insecure fallback:
// without a Secret Service nothing is stored anywhere. Calls wait for the keychain in a local event loop
// (user input held back) with a time-out. Main thread only.
namespace KeyStore {

enum class Status {
    Ok,
    NoSecretService, // nothing answers on the session bus for the Secret Service
    Failed, // the service refused or failed (locked, denied, timed out)
};

// The stored text; nullopt when there is none or it cannot be read. A value still found in the
// preferences under the item's name (earlier versions kept it there) is moved into the keychain and
// removed from the preferences once the keychain holds it.
std::optional<QString> get(const QString& name);
// Creates or replaces the item.
Status set(const QString& value, const QString& name);
// Deletes the item; an absent item is no error.
Status remove(const QString& name);

// What a failed `set` tells the user, in the interface language; empty for Ok.
QString saveFailureMessage(Status status);
// The same for a failed `remove`.
QString removeFailureMessage(Status status);

// "keystore." + name.
QString itemName(const QString& name);
// The keychain's service name the items are filed under.
QString serviceName();

} // namespace KeyStore
