#pragma once
// Tone player: the station's two acoustic stimuli, a high tone (1) and a low tone (2), through
// OpenAL. The tones are synthesised once into looping 8-bit buffers; a window starts them playing
// at gain 0 and sounds a tone by raising its gain, so a tone stimulus starts without delay.
//
// Use by a window: INICIALICE(); TAlplayersound p; p.CREACIONTONOS(mix);
// p.VOLUMENCONTROL(volumenTonos()); p.PLAY(); p.VOLUMENCONTROL(0); ... gain changes only ...;
// p.STOP(); p.CLOSE(); FINALICE();
#include "platform/sinks.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <QString>
#include <QtGlobal>
#include <vector>


namespace klov {

// Unit state: one player in use at a time.
struct AlPlayerSoundUnit {
    ALCdevice *AL_DEVICE = nullptr;
    ALCcontext *AL_CONTEXT = nullptr;
    qint32 MIX = 0; // tones built by the last CREACIONTONOS: 1 high, 2 low, 3 both

    void reset() { *this = AlPlayerSoundUnit(); }
};

extern AlPlayerSoundUnit ALPLAYERSOUND;

// Opens the default output device and makes a new context on it current.
void INICIALICE();
// Destroys the context and closes the device.
void FINALICE();

// The tone gain of the configuration (VOLUMEN_TONOS, default 0.25).
double volumenTonos();

class TAlplayersound : public ToneSink {
public:
    TAlplayersound(); // Create
    ~TAlplayersound() override;
    TAlplayersound(const TAlplayersound &) = delete;
    TAlplayersound &operator=(const TAlplayersound &) = delete;

    void CREACIONTONOS(qint32 MIX_); // 1 high, 2 low, 3 both
    void PLAY();
    void STOP();
    void PLAYTONEALTO();
    void PLAYTONEBAJO();
    void STOPTONEALTO();
    void STOPTONEBAJO();
    void VOLUMENCONTROL(double x);
    void VOLUMENCONTROLTONEALTO(double x);
    void VOLUMENCONTROLTONEBAJO(double x);
    void CLOSE();

    // ToneSink: tone 1 (high) or 2 (low) at VOLUMEN_TONOS, or back to gain 0.
    void toneOn(int tone) override;
    void toneOff(int tone) override;

    // Samples of the built tones (one unsigned byte each, 128 = silence).
    const std::vector<quint8> &samplesAlto() const { return AL_READBUF; }
    const std::vector<quint8> &samplesBajo() const { return AL_READBUF2; }

    quint32 CODEC_BS = 0;
    qint32 CONTADORBYTE = 0;
    qint32 CONTADORB = 0;
    qint32 BUF_SIZE = 0;
    ALuint AL_SOURCE = 0;
    ALuint BUF = 0;
    qint32 AL_FORMAT = 0;
    ALuint AL_BUFFERS[4] = {0, 0, 0, 0};
    quint32 AL_BUFSIZE = 0;
    std::vector<quint8> AL_READBUF;
    quint32 AL_RATE = 0;
    ALuint AL_SOURCE2 = 0;
    ALuint BUF2 = 0;
    std::vector<quint8> AL_READBUF2;
    QString FILENAME;
    qint32 LOOP = 0;
    double ADJVOLTONEALTO = 0.5;
    double ADJVOLTONEBAJO = 0.8;

    // Synthesis of one tone into samples: frequency parameter F, amplitude factor A.
    static std::vector<quint8> synthesise(int frecuencia, double amplitud);

private:
    bool altoBuilt() const;
    bool bajoBuilt() const;
    void buildTone(int frecuencia, double amplitud, ALuint &source, ALuint &buffer, std::vector<quint8> &memory);
};

// The start-up tone check, run on a worker thread: three rounds (high, low, high tone), each
// opening the device, building both tones, starting one and muting it at once, waiting 2 s and
// closing everything again, with 100 ms between rounds. sleepMs waits (default: the thread sleeps).
void CHEQUEOTONOSINICIO(void (*sleepMs)(int) = nullptr);

// Starts the start-up tone check on its own thread (4 MiB stack), which frees itself at the end.

} // namespace klov
