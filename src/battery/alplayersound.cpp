/*
 * Computes two sine tones as 8-bit samples, loads each into its own looping OpenAL source and
 * makes it audible or silent through the source's gain. The device, the context and the choice of
 * tones sit in the shared ALPLAYERSOUND, and the play, stop, gain and close methods consult its
 * MIX before touching a source. OpenAL calls act on the current context, so INICIALICE has to come
 * before CREACIONTONOS, and CLOSE before FINALICE. Without a device the source ids stay 0 and
 * those methods do nothing.
 */
#include "battery/alplayersound.h"

#include "core/configuracion.h"
#include "platform/segundoplano.h"

#include <QThread>
#include <cmath>

namespace klov {

AlPlayerSoundUnit ALPLAYERSOUND;

namespace {

// A parameter of the synthesis, not the pitch in Hz: 2000 gives a cycle of 44 samples, about 1002
// Hz at kRate, and 250 a cycle of 345 samples, about 128 Hz.
constexpr int kFrecuenciaAlto = 2000;  // FRECUENCIA_1
constexpr int kFrecuenciaBajo = 250;   // FRECUENCIA_2
constexpr int kMemoria = 6000;         // bytes of sample memory per tone
constexpr int kRate = 44100;

bool mixHasAlto()
{
    return ALPLAYERSOUND.MIX == 1 || ALPLAYERSOUND.MIX == 3;
}

bool mixHasBajo()
{
    return ALPLAYERSOUND.MIX == 2 || ALPLAYERSOUND.MIX == 3;
}

void stopAndRewind(ALuint source)
{
    alSourceStop(source);
    alSourceRewind(source);
}

void threadSleep(int ms)
{
    QThread::msleep(ulong(ms));
}

} // namespace

// Overwrites the stored handles without releasing them, so each call needs its FINALICE before the
// next one. If no device opens, the context is null and none becomes current.
void INICIALICE()
{
    ALPLAYERSOUND.AL_DEVICE = alcOpenDevice(nullptr);
    ALPLAYERSOUND.AL_CONTEXT = ALPLAYERSOUND.AL_DEVICE ? alcCreateContext(ALPLAYERSOUND.AL_DEVICE, nullptr) : nullptr;
    alcMakeContextCurrent(ALPLAYERSOUND.AL_CONTEXT);
}

// The order matters: a context should not be current when destroyed, and a device can't be closed
// while it still has contexts. Clearing the handles makes a second call harmless.
void FINALICE()
{
    if (ALPLAYERSOUND.AL_CONTEXT) {
        if (alcGetCurrentContext() == ALPLAYERSOUND.AL_CONTEXT)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(ALPLAYERSOUND.AL_CONTEXT);
    }
    if (ALPLAYERSOUND.AL_DEVICE)
        alcCloseDevice(ALPLAYERSOUND.AL_DEVICE);
    ALPLAYERSOUND.AL_CONTEXT = nullptr;
    ALPLAYERSOUND.AL_DEVICE = nullptr;
}

double volumenTonos()
{
    return CONFIGURACION.VOLUMEN_TONOS;
}

TAlplayersound::TAlplayersound()
{
    ADJVOLTONEALTO = 0.5;
    ADJVOLTONEBAJO = 0.8;
}

TAlplayersound::~TAlplayersound() = default;

// Steps a phase in which 10000 is one full turn. For 2000 the step is 231.4, rounded to 231; for
// 250 it is 28.9, rounded to 29. The amplitude must not exceed 1, which keeps samples within 1 to
// 255; a larger one would overflow the byte.
std::vector<quint8> TAlplayersound::synthesise(int frecuencia, double amplitud)
{
    std::vector<quint8> samples(kMemoria);
    int size = kMemoria;
    int contador = 0;
    // nearbyint rounds halves to the even neighbour (default rounding mode).
    const int step = int(std::nearbyint(double(frecuencia) * 10000.0 / 86436.0));
    for (int i = 0; i < size; ++i) {
        const double v = std::sin(double(contador) / 10000.0 * 2.0 * M_PI) * 127.0 * amplitud;
        samples[size_t(i)] = quint8(128 + int(std::nearbyint(v)));
        contador += step;
        // Restarting at 0 instead of carrying the remainder makes all cycles equally long. The
        // buffer ends at the first such restart from index 4000 on, so the loop joins without a
        // jump: 4004 samples (91 cycles) for the high tone, 4140 (12 cycles) for the low one.
        if (contador > 10000) {
            contador = 0;
            if (i >= 4000) {
                size = i + 1;
                break;
            }
        }
    }
    samples.resize(size_t(size));
    return samples;
}

void TAlplayersound::buildTone(int frecuencia, double amplitud, ALuint &source, ALuint &buffer,
                               std::vector<quint8> &memory)
{
    // Zeroed first, so that an id OpenAL fails to create stays 0, the mark for "not built" that
    // the other methods test.
    buffer = 0;
    source = 0;
    alGenBuffers(1, &buffer);
    alGenSources(1, &source);
    BUF_SIZE = kMemoria;
    memory = synthesise(frecuencia, amplitud);
    BUF_SIZE = int(memory.size());
    CONTADORB = 0;
    if (buffer == 0 || source == 0)
        return; // no sound device: the window goes on without sound
    alBufferData(buffer, AL_FORMAT_MONO8, memory.data(), ALsizei(memory.size()), kRate);
    alSourceQueueBuffers(source, 1, &buffer);
    alSourcei(source, AL_LOOPING, 1);
}

// Replaces the stored ids, so tones built earlier have to go through CLOSE first. A value outside
// 1 to 3 builds nothing.
void TAlplayersound::CREACIONTONOS(qint32 MIX_)
{
    ALPLAYERSOUND.MIX = MIX_;
    if (MIX_ == 1 || MIX_ == 3)
        buildTone(kFrecuenciaAlto, ADJVOLTONEALTO, AL_SOURCE, BUF, AL_READBUF);
    if (MIX_ == 2 || MIX_ == 3)
        buildTone(kFrecuenciaBajo, ADJVOLTONEBAJO, AL_SOURCE2, BUF2, AL_READBUF2);
}

bool TAlplayersound::altoBuilt() const
{
    return mixHasAlto() && AL_SOURCE != 0;
}

bool TAlplayersound::bajoBuilt() const
{
    return mixHasBajo() && AL_SOURCE2 != 0;
}

void TAlplayersound::PLAY()
{
    PLAYTONEALTO();
    PLAYTONEBAJO();
}

void TAlplayersound::STOP()
{
    STOPTONEALTO();
    STOPTONEBAJO();
}

void TAlplayersound::PLAYTONEALTO()
{
    if (altoBuilt())
        alSourcePlay(AL_SOURCE);
}

void TAlplayersound::PLAYTONEBAJO()
{
    if (bajoBuilt())
        alSourcePlay(AL_SOURCE2);
}

void TAlplayersound::STOPTONEALTO()
{
    if (altoBuilt())
        stopAndRewind(AL_SOURCE);
}

void TAlplayersound::STOPTONEBAJO()
{
    if (bajoBuilt())
        stopAndRewind(AL_SOURCE2);
}

void TAlplayersound::VOLUMENCONTROL(double x)
{
    VOLUMENCONTROLTONEALTO(x);
    VOLUMENCONTROLTONEBAJO(x);
}

void TAlplayersound::VOLUMENCONTROLTONEALTO(double x)
{
    if (altoBuilt())
        alSourcef(AL_SOURCE, AL_GAIN, float(x));
}

void TAlplayersound::VOLUMENCONTROLTONEBAJO(double x)
{
    if (bajoBuilt())
        alSourcef(AL_SOURCE2, AL_GAIN, float(x));
}

void TAlplayersound::CLOSE()
{
    // OpenAL refuses to delete a buffer still attached to a source, hence stop, detach, delete the
    // source, then the buffer. The swap gives back the vector's memory, which clear() would keep.
    // With the ids at 0, a repeated CLOSE has nothing left to delete.
    auto release = [](ALuint &source, ALuint &buffer, std::vector<quint8> &memory) {
        if (source != 0) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
        }
        if (buffer != 0)
            alDeleteBuffers(1, &buffer);
        source = 0;
        buffer = 0;
        std::vector<quint8>().swap(memory);
    };
    if (mixHasAlto())
        release(AL_SOURCE, BUF, AL_READBUF);
    if (mixHasBajo())
        release(AL_SOURCE2, BUF2, AL_READBUF2);
}

// Changes only the gain, so the source must already be playing to be heard. The volume is read
// anew each time, and other tone numbers are ignored.
void TAlplayersound::toneOn(int tone)
{
    if (tone == 1)
        VOLUMENCONTROLTONEALTO(volumenTonos());
    else if (tone == 2)
        VOLUMENCONTROLTONEBAJO(volumenTonos());
}

void TAlplayersound::toneOff(int tone)
{
    if (tone == 1)
        VOLUMENCONTROLTONEALTO(0);
    else if (tone == 2)
        VOLUMENCONTROLTONEBAJO(0);
}

// Works on the shared ALPLAYERSOUND, so no other player may be in use meanwhile. A full run waits
// 6.2 s (three times 2000 ms plus twice 100 ms), and a stop request can take about 2.1 s to be
// noticed.
void CHEQUEOTONOSINICIO(void (*sleepMs)(int))
{
    if (!sleepMs)
        sleepMs = threadSleep;
    // High tone, low tone, high tone; each round started and muted at once.
    const int rounds[3] = {1, 2, 1};
    // A worker asked to stop ends after the round it is in.
    for (int r = 0; r < 3 && !DETENCIONSOLICITADA(); ++r) {
        INICIALICE();
        {
            TAlplayersound player;
            player.CREACIONTONOS(3);
            player.VOLUMENCONTROL(volumenTonos());
            if (rounds[r] == 1)
                player.PLAYTONEALTO();
            else
                player.PLAYTONEBAJO();
            player.VOLUMENCONTROL(0);
            sleepMs(2000);
            player.STOP();
            player.CLOSE();
        }
        FINALICE();
        if (r < 2)
            sleepMs(100);
    }
}

} // namespace klov
