// Writes the terminal's two sounds into the folder given: Ok.wav, a short
// rising chime, and Erro.wav, two low buzzes. 16-bit mono PCM at 22,050 Hz.
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 22050;

struct Tone { double hz, seconds; };   // hz 0: silence

// A tone with a few harmonics (rounder than a sine) and 5 ms ramps at both
// ends, so that it starts and stops without a click.
void append(std::vector<qint16> &samples, const Tone &tone, bool buzz)
{
    const int n = int(tone.seconds * kRate);
    const int ramp = kRate / 200;
    for (int i = 0; i < n; ++i) {
        double v = 0;
        if (tone.hz > 0) {
            const double t = double(i) / kRate;
            const double w = 2 * M_PI * tone.hz * t;
            v = buzz ? (std::sin(w) + std::sin(3 * w) / 3 + std::sin(5 * w) / 5) * 0.8
                     : std::sin(w) + 0.3 * std::sin(2 * w);
            const double edge = std::min({1.0, double(i) / ramp, double(n - 1 - i) / ramp});
            v *= 0.35 * edge;
        }
        samples.push_back(qint16(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
    }
}

template <typename T> void put(QByteArray &out, T value)
{
    T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

bool write(const QString &path, const std::vector<Tone> &tones, bool buzz)
{
    std::vector<qint16> samples;
    for (const Tone &tone : tones)
        append(samples, tone, buzz);
    const quint32 dataBytes = quint32(samples.size() * sizeof(qint16));
    QByteArray wav;
    wav.append("RIFF");
    put<quint32>(wav, 36 + dataBytes);
    wav.append("WAVEfmt ");
    put<quint32>(wav, 16);
    put<quint16>(wav, 1);                 // PCM
    put<quint16>(wav, 1);                 // mono
    put<quint32>(wav, kRate);
    put<quint32>(wav, kRate * 2);         // bytes per second
    put<quint16>(wav, 2);                 // bytes per frame
    put<quint16>(wav, 16);                // bits per sample
    wav.append("data");
    put<quint32>(wav, dataBytes);
    for (qint16 s : samples)
        put<qint16>(wav, s);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qc_make_sounds FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path())
        || !write(folder.filePath(QStringLiteral("Ok.wav")), {{880, 0.09}, {0, 0.02}, {1320, 0.14}}, false)
        || !write(folder.filePath(QStringLiteral("Erro.wav")), {{220, 0.18}, {0, 0.07}, {220, 0.28}}, true)) {
        std::fprintf(stderr, "qc_make_sounds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
