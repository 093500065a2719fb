/*
 * Puts a modal message box before the user, or, when an answer was queued beforehand, returns that
 * answer and records the request instead. Queue and record are function-local statics shared by
 * the whole program, so AnswerNext must run before the Show it is meant for.
 */
#include "ui/messagedialog.h"

#include <QPushButton>

QMessageBox::StandardButton TMessageDialog::Show(QWidget* Parent, const TMessageDialogRequest& Request)
{
    // Answers are used up in the order queued, one per call: with two queued, the third call opens
    // a real box.
    if (!PendingAnswers().empty()) {
        const QMessageBox::StandardButton Answer = PendingAnswers().front();
        PendingAnswers().pop_front();
        AnsweredRequests().push_back(Request);
        return Answer;
    }
    QMessageBox Box(Request.Icon, Request.Title, Request.Text, Request.Buttons, Parent);
    Box.setDefaultButton(Request.DefaultButton);
    if (Request.EscapeButton != QMessageBox::NoButton)
        Box.setEscapeButton(Request.EscapeButton);
    if (!Request.Details.isEmpty())
        Box.setDetailedText(Request.Details);
    const int Answer = Box.exec();
    // With no button counted as clicked, exec's number is not taken for one.
    if (Box.clickedButton() == nullptr)
        return Request.EscapeButton;
    return static_cast<QMessageBox::StandardButton>(Answer);
}

void TMessageDialog::AnswerNext(QMessageBox::StandardButton Answer)
{
    PendingAnswers().push_back(Answer);
}

const std::vector<TMessageDialogRequest>& TMessageDialog::Answered()
{
    return AnsweredRequests();
}

void TMessageDialog::ForgetAnswered()
{
    AnsweredRequests().clear();
    PendingAnswers().clear();
}

std::deque<QMessageBox::StandardButton>& TMessageDialog::PendingAnswers()
{
    static std::deque<QMessageBox::StandardButton> Answers;
    return Answers;
}

std::vector<TMessageDialogRequest>& TMessageDialog::AnsweredRequests()
{
    static std::vector<TMessageDialogRequest> Requests;
    return Requests;
}
