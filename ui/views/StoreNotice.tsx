import { Cross } from "../icons";

export interface StoreNoticeProps {
  /** What will not be kept; by default, this run's changes. */
  text?: string;
  onDismiss: () => void;
}

/** One quiet line saying that something of this run will not be kept, with a button that hides it. */
export function StoreNotice({ text = "As alterações não serão guardadas.", onDismiss }: StoreNoticeProps) {
  return (
    <div class="store-notice" role="status">
      <span>{text}</span>
      <button type="button" aria-label="Dismiss" onClick={onDismiss}>
        <Cross />
      </button>
    </div>
  );
}
