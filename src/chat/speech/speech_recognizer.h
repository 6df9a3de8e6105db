#pragma once

#include <memory>

// On-device dictation for the composer. This build has none: the only
// recognizer reports no support, so the composer offers no microphone.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;
    virtual bool isSupported() const = 0;
};

class UnsupportedSpeechRecognizer final : public SpeechRecognizer {
public:
    bool isSupported() const override { return false; }
};

std::unique_ptr<SpeechRecognizer> speechRecognizerFactory();
