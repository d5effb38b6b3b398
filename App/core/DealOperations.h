#pragma once

#include "basedata/BaseDataRecords.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The slow actions an alarm can trigger, queued for the operation queue's worker. The
// kind says which record it is.
struct DealOperation
{
    enum Kind : int32_t
    {
        Speech = 0,
        Mail = 1,
    };

    explicit DealOperation(int32_t k)
        : kind(k)
    {
    }
    virtual ~DealOperation() = default;

    int32_t kind;
};

// A text to be spoken.
struct SpeechOperation : DealOperation
{
    explicit SpeechOperation(QString spoken)
        : DealOperation(Speech)
        , text(std::move(spoken))
    {
    }

    QString text;
};

// An alarm e-mail: the mail settings, the receivers, the picture to attach (empty for
// none), the subject and the message text.
struct MailOperation : DealOperation
{
    MailOperation()
        : DealOperation(Mail)
    {
    }

    EmailConfigRecord config;
    QStringList receivers;
    QString picturePath;
    QString subject;
    QString text;
};

static_assert(sizeof(EmailConfigRecord) == 584, "the mail settings record keeps its layout");
