#pragma once
#include <QByteArray>

namespace klov {

// Where a test's panel commands go ("X", "V", "FY", "A", "B", ...). The panel link implements it.
class PanelSink {
public:
    virtual ~PanelSink() = default;
    virtual void sendPanel(const QByteArray &command) = 0;
};

// The two acoustic stimuli: tone 1 is the high tone, tone 2 the low tone.
// The tone player implements it; a test's logic only switches tones on and off.
class ToneSink {
public:
    virtual ~ToneSink() = default;
    virtual void toneOn(int tone) = 0;
    virtual void toneOff(int tone) = 0;
};

// Pascal-style Random(n): an integer in [0, n). Tests fix the sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int random(int n) = 0;
    virtual double randomReal() = 0; // in [0, 1)
};

// Seeded from the clock at start-up, as the station's generator is.
class SystemRandom : public RandomSource {
public:
    int random(int n) override;
    double randomReal() override;
};

} // namespace klov
