#pragma once

#include "platform/messages.h"

// Shows real message boxes, parented to the active window.
class BoxMessages : public Messages {
public:
    void information(const QString& text) override;
    void error(const QString& caption, const QString& text, const QString& details) override;
    bool question(const QString& caption, const QString& text) override;
};
