#pragma once

// Starting the program when the user logs in (the login item).
class Autostart {
public:
    virtual ~Autostart() = default;

    // Registers the program to start at login, or removes the registration. A failure is left silent:
    // the stored preference is what counts, and the next change writes the registration again.
    virtual void setEnabled(bool on) = 0;
};
