/*
 * Gives the caller ownership of a new recognizer that reports no support.
 */
#include "speech_recognizer.h"

std::unique_ptr<SpeechRecognizer> speechRecognizerFactory() { return std::make_unique<UnsupportedSpeechRecognizer>(); }
