#pragma once

#include <QString>

// What one request of the chat client needs, built afresh for every request by the provider store.
struct AIProviderConfig {
    QString baseURL; // as the user typed it; the client trims "/" and " " at both ends
    QString apiKey; // the bearer credential, used exactly as stored; empty sends none
    QString model;
    bool isProxy = false; // the product's own AI service, reached with the account token
};
